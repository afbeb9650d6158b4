# Sourced by scripts/package.sh and scripts/test.sh: the release package's
# name, from the version that project() gives the configured 32-bit tree, so
# that the test run plays exactly the folder the package step made.
tavi_version() {  # tree
  local version
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt" 2>/dev/null)
  [ -n "$version" ] || return 1
  printf '%s' "$version"
}
tavi_package_name() {  # tree
  local version
  version=$(tavi_version "$1") || return 1
  printf 'Tavi-%s-win32' "$version"
}
