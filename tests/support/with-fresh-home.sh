#!/bin/sh
# Runs a command with the test entry's home folder made anew:
#
#   with-fresh-home.sh <home> <command> [args...]
#
# <home> (build folder/test-home/<entry>) holds the entry's XDG folders and its
# documents folder (tarvo_add_test). Whatever a run left there (pictures and
# rows kept in the cache and data folders, preferences, the offline
# databases, a keyring) is removed first, also after a run that was killed
# before it could tidy up, so every run starts as the first one did. The
# folders shared by all entries (the shader cache beside the homes, the test
# media in the build folder) are not below <home> and stay.
set -eu
if [ $# -lt 2 ]; then
  echo "with-fresh-home.sh: usage: with-fresh-home.sh <home> <command> [args...]" >&2
  exit 2
fi
home=$1
shift
# Only an entry's own folder below a test-home folder is ever removed.
case "$home" in
  */test-home/?*) ;;
  *)
    echo "with-fresh-home.sh: '$home' is not a folder below test-home" >&2
    exit 2
    ;;
esac
case "$home" in
  */test-home/*/*|*/..|*/../*|*/.)
    echo "with-fresh-home.sh: '$home' is not an entry's own folder below test-home" >&2
    exit 2
    ;;
esac
rm -rf -- "$home"
# As a fresh build folder has it: only the file that names the documents
# folder, where the offline database is kept.
mkdir -p -- "$home/config"
printf 'XDG_DOCUMENTS_DIR="%s/documents"\n' "$home" > "$home/config/user-dirs.dirs"
exec "$@"
