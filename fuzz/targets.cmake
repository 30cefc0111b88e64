# The fuzz targets and the libraries each reads with; both builds list them
# from here (see CMakeLists.txt).
qv_fuzz_target(struct_check DEPS qv_transport)
qv_fuzz_target(struct_unpack DEPS qv_transport)
qv_fuzz_target(transaction DEPS qv_transport)
qv_fuzz_target(profile DEPS qv_base)
qv_fuzz_target(tzrules DEPS qv_base)
qv_fuzz_target(hashfile DEPS qv_base)
qv_fuzz_target(vobject DEPS qv_vobject)
qv_fuzz_target(vcard DEPS qv_vobject)
qv_fuzz_target(vcal DEPS qv_vobject)
qv_fuzz_target(localstore DEPS qv_localstore)
