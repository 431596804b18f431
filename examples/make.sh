#!/bin/sh
# Writes the generated examples D1.gpr .. D20.gpr, 10 to 1000 activities each.
#   sh make.sh [TOOL [DIR]]    (default: quorrel-tool on the PATH, this folder)
# D21.gpr and D22.gpr are written by hand and stay as they are.
set -e
tool=${1:-quorrel-tool}
out=${2:-$(dirname "$0")}
g() { "$tool" generate --out "$out" --seed 2027 --count 1 "$@"; }

# Few arcs, no maximal lags, the default type mix.
g --first 1 --activities 10
g --first 2 --activities 12 --types 0,0,1,0
g --first 3 --activities 15 --maxlags 0.3
g --first 4 --activities 20 --arcs 2
g --first 5 --activities 25 --maxlags 0.2 --lags -5,10
g --first 6 --activities 30 --types 0,0,1,0 --resources 2
g --first 7 --activities 40 --maxlags 0.3 --parallel 0.2
g --first 8 --activities 50 --order-strength 0.4
g --first 9 --activities 60 --maxlags 0.2 --durations 0,20
g --first 10 --activities 80 --order-strength 0.5 --maxlags 0.1
g --first 11 --activities 100 --arcs 2 --types 1,1,4,2
g --first 12 --activities 120 --order-strength 0.3 --maxlags 0.3 --resources 1
g --first 13 --activities 150 --arcs 2.5 --maxlags 0.2
g --first 14 --activities 200 --order-strength 0.4
g --first 15 --activities 250 --order-strength 0.3 --maxlags 0.2 --lags -10,10
g --first 16 --activities 300 --arcs 2
g --first 17 --activities 400 --order-strength 0.3 --maxlags 0.1
g --first 18 --activities 500 --order-strength 0.4 --maxlags 0.2
g --first 19 --activities 750 --order-strength 0.2
g --first 20 --activities 1000 --order-strength 0.3 --maxlags 0.2
