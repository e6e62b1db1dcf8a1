#!powershell
# A stand-in for win_copy of ansible.windows, which Debian does not ship: enough
# for ansible-playbook --syntax-check to resolve the module name.
