# What the shipped binaries share: the version in each.
kelvane_version_resource(kelvane "kelvane file-protection control library" DLL)
kelvane_version_resource(kelvanectl "kelvane administration tool" APP)
if(WIN32)
  kelvane_version_resource(kelvane_sys "kelvane file-protection driver" DRV)
endif()
kelvane_library_version(kelvane)
