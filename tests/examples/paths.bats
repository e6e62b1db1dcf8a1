# Paths outside ASCII cross front ends: what the C# binding (under Mono,
# whose own marshalling is UTF-8) or the Python one adds, kelvanectl lists
# and removes, and the other way round; each converts into the stand-in's
# code page 936. $EXEMPT_TOOL is the C# front end, run by $MONO; $PYTHON
# runs the Python binding (on PYTHONPATH).
bats_require_minimum_version 1.5.0
load ../support/kelvaned

setup() { export LANG=C.UTF-8; }
csharp() { "$MONO" "$EXEMPT_TOOL" "$@"; }

@test "a path that C# added, kelvanectl lists and removes" {
  run -0 csharp add 'C:\受控目录'
  [ "$output" = 1 ]
  run -0 kelvanectl exempt list
  [ "${lines[1]}" = '  C:\受控目录' ]
  run -0 kelvanectl exempt remove 'C:\受控目录'
  run -0 csharp list
  [ "$output" = '' ]
}

@test "a path that kelvanectl added, C# lists and removes" {
  run -0 kelvanectl exempt add 'C:\资料'
  run -0 csharp list
  [ "$output" = 'C:\资料' ]
  run -0 csharp remove 'C:\资料'
  [ "$output" = 1 ]
  run -0 kelvanectl exempt list
  [[ "$output" != *'资料'* ]]
}

@test "a path that Python added, kelvanectl removes" {
  run -0 "$PYTHON" -c 'import kelvane, sys
library = kelvane.load()
print(library.OnNoCtrlAdd(sys.argv[1].encode(kelvane.CODE_PAGE)))' 'C:\文件'
  [ "$output" = 1 ]
  run -0 kelvanectl exempt remove 'C:\文件'
  run -0 kelvanectl exempt list
  [[ "$output" != *'文件'* ]]
}

@test "a path the code page cannot hold is refused in C#, and nothing is sent" {
  run -0 kelvanectl exempt list
  local before=$output
  run ! csharp add 'C:\🙂'
  [[ "$output" == *'ArgumentException'* ]]
  run -0 kelvanectl exempt list
  [ "$output" = "$before" ]
}
