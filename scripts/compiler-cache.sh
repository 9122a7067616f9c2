# Sourced by the build scripts. The compiler cache (CMake finds ccache) is
# shared by every checkout and tree of the machine: paths are taken relative
# to the checkout, and the precompiled headers are cacheable.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
