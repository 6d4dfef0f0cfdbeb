# Where a fuzz target keeps what it finds, outside the checkout, so that a
# run goes on from what earlier runs found; shared by fuzz/long.sh and
# .ci/fuzz.sh. Source it, then call
#   fuzz_dirs TARGET SOURCE_DIR
# which sets and makes
#   fuzz_home       ${XDG_CACHE_HOME:-~/.cache}/quillet/fuzz/TARGET
#   fuzz_corpus     $fuzz_home/corpus, the working corpus, into which the
#                   target's seeds (fuzz/seeds/TARGET/) are merged
#   fuzz_artifacts  $fuzz_home/artifacts, where the inputs that crash or hang
#                   the target are written
fuzz_dirs() {
  fuzz_home=${XDG_CACHE_HOME:-$HOME/.cache}/quillet/fuzz/$1
  fuzz_corpus=$fuzz_home/corpus
  fuzz_artifacts=$fuzz_home/artifacts
  mkdir -p "$fuzz_corpus" "$fuzz_artifacts"
  if [ -d "$2/fuzz/seeds/$1" ]; then
    cp -r -n "$2/fuzz/seeds/$1/." "$fuzz_corpus/"
  fi
}
