# bash completion of jestsift: its switches, the argument each takes, and
# file names for INFILE and OUTFILE.
_jestsift() {
  local cur prev
  cur=${COMP_WORDS[COMP_CWORD]}
  prev=${COMP_WORDS[COMP_CWORD - 1]}
  case $prev in
    --home)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -d -- "$cur")
      return
      ;;
    -o | --output | --report)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      return
      ;;
    -j | --jobs)
      mapfile -t COMPREPLY < <(compgen -W "1 2 4 8 16" -- "$cur")
      return
      ;;
    --first | --last)
      # A message number: nothing to offer.
      COMPREPLY=()
      return
      ;;
  esac
  case $cur in
    -*)
      mapfile -t COMPREPLY < <(compgen -W "-h --help --version -q --quiet --home -j --jobs
        -o --output --report --dry-run --new --first --last -- -stdout -debug -about -a -help -?" -- "$cur")
      ;;
    /*)
      # The DOS switches, and the paths that begin with the same slash.
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -W "/? /Help /A /About /StdOut /Debug" -- "$cur"
        compgen -f -- "$cur")
      ;;
    *)
      compopt -o filenames 2>/dev/null
      mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      ;;
  esac
}
complete -F _jestsift jestsift
