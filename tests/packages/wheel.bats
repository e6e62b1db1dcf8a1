# The Python wheel as a user installs it: into a fresh virtual environment
# ($VENV, made by the python-wheel fixture), offline. The package is the
# environment's own, typed, finds the library as documented, and its
# README's snippet runs as written against kelvaned. $WHEEL is the wheel,
# $BINDING the module it must carry, $MYPY the type checker.
bats_require_minimum_version 1.5.0
load ../support/kelvaned
load doc_blocks

python() { "$VENV/bin/python" -P "$@"; }

@test "the wheel holds the binding, py.typed and its licence" {
  run -0 "$BATS_TEST_DIRNAME/check_wheel.py" "$WHEEL" "$BINDING" "$TESTING"
}

@test "import kelvane finds the environment's package" {
  run -0 python -c 'import kelvane; print(kelvane.__file__)'
  [[ "$output" == "$VENV"/lib/python3*/site-packages/kelvane/__init__.py ]]
}

@test "the examples pass mypy --strict, in the tree and against the installed package" {
  run -0 "$MYPY" --strict --no-incremental "$EXAMPLES/python"
  cp "$EXAMPLES/python/protect.py" "$BATS_TEST_TMPDIR/"
  cd "$BATS_TEST_TMPDIR"
  run -0 "$MYPY" --strict --no-incremental --python-executable "$VENV/bin/python" protect.py
}

@test "the library comes from the path given, then KELVANE_LIBRARY, then the system's search" {
  local found='import kelvane, sys; kelvane.load(*sys.argv[1:]); print("loaded")'
  # Given a path, the variable does not count.
  KELVANE_LIBRARY=/nowhere/libkelvane.so run -0 python -c "$found" "$KELVANE_LIBRARY"
  KELVANE_LIBRARY=/nowhere/libkelvane.so run -1 python -c "$found"
  [[ "$output" == *'/nowhere/libkelvane.so'* ]]
  # Neither: libkelvane.so.1 as the system finds it.
  unset KELVANE_LIBRARY
  LD_LIBRARY_PATH=${KELVANE_LIBRARY_DIR} run -0 python -c "$found"
  LD_LIBRARY_PATH= run -1 python -c "$found"
  [[ "$output" == *'libkelvane.so.1'* ]]
}

@test "the README's snippet runs as written" {
  block "$README" "# kelvane for Python" python 1 >"$BATS_TEST_TMPDIR/snippet.py"
  run -0 python "$BATS_TEST_TMPDIR/snippet.py"
  [ "$output" = "1
[b'D:\\\\Build']
1" ]
}

@test "the API reference installs the wheel and uses it as written, in each language" {
  local page heading
  for page in "$DOCS/api.md:## From Python (ctypes)" "$DOCS/zh-CN/api.md:## 从 Python 调用（ctypes）"; do
    heading=${page#*:} page=${page%%:*}
    rm -rf "$BATS_TEST_TMPDIR/user" && mkdir "$BATS_TEST_TMPDIR/user" && cd "$BATS_TEST_TMPDIR/user"
    cp "$WHEEL" .
    block "$page" "$heading" sh 1 >install.sh
    block "$page" "$heading" python 1 >snippet.py
    [ -s install.sh ] && [ -s snippet.py ]
    run -0 bash -e install.sh
    run -0 venv/bin/python -P snippet.py
    [ "$output" = "True 1
[b'D:\\\\Build']
DELETED" ]
  done
}
