#!powershell
# A stand-in for win_reg_stat of ansible.windows, which Debian does not ship: enough
# for ansible-playbook --syntax-check to resolve the module name.
