# cmake -DOUT=<text file> -DBUNDLES=<a;b;c> -P BundleIndex.cmake
# Writes one "name,<sha256 hex>" line per bundle file, in the given order: the bundle index's
# text, whose hashes are the version stamps the download pass compares.
set(text "")
foreach(file IN LISTS BUNDLES)
  get_filename_component(name ${file} NAME)
  file(SHA256 ${file} hash)
  string(APPEND text "${name},${hash}\n")
endforeach()
get_filename_component(dir ${OUT} DIRECTORY)
file(MAKE_DIRECTORY ${dir})
file(WRITE ${OUT}.new "${text}")
file(COPY_FILE ${OUT}.new ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.new)
