#!/bin/sh
# install_wheel.sh PYTHON WHEEL VENV: a fresh virtual environment VENV with
# the wheel installed as a user installs it, offline (no package index).
set -eu
python=$1 wheel=$2 venv=$3
rm -rf "$venv"
"$python" -m venv "$venv"
"$venv/bin/python" -m pip install --quiet --no-index --no-cache-dir --disable-pip-version-check "$wheel"
