"""bench/scale --quick on the three regions at n = 100: every start verified,
and the rows agree with what the files and the area say; and the baseline's
lattice as a placement file passes `polycover verify`."""

import json
import math
import os
import subprocess
import sys
import tempfile

root, build = sys.argv[1], sys.argv[2]
with tempfile.TemporaryDirectory() as work:
    rows_file = os.path.join(work, "rows.json")
    done = subprocess.run([os.path.join(root, "bench", "scale"), "--quick", "--n", "100", "--build", build,
                           "--json", rows_file, "--keep", os.path.join(work, "kept")], capture_output=True, text=True)
    assert done.returncode == 0, done.stdout + done.stderr
    rows = json.load(open(rows_file))
    assert [(row["region"], row["n"]) for row in rows] == [("Square", 100), ("SquareHoles", 100), ("Disk720", 100)]
    # The disk's area is that of the 720-gon, just below pi.
    areas = {"Square": 1.0, "SquareHoles": 0.8875, "Disk720": 360 * math.sin(2 * math.pi / 720)}
    lines = done.stdout.splitlines()
    assert len(lines) == 1 + len(rows), done.stdout
    for row, line in zip(rows, lines[1:]):
        bound = math.sqrt(2 * areas[row["region"]] / (3 * math.sqrt(3) * 100))
        assert math.isclose(row["bound"], bound, rel_tol=1e-12), row
        assert 0.8 < row["lattice_ratio"] < 1 and 0.8 < row["ratio"] < 1, row
        assert math.isclose(row["gain"], 100 * (row["ratio"] / row["lattice_ratio"] - 1), rel_tol=1e-9), row
        assert row["verify"] is True and row["status"] == 0 and row["peak_mb"] > 1, row
        assert row["wall"] > row["budget"] / 2 and math.isclose(row["over"], row["wall"] - row["budget"]), row
        # The curve ends at the best file's radius, improving all the way.
        curve = row["curve"]
        assert curve and curve[-1]["radius"] == row["radius"], row
        assert all(a["radius"] > b["radius"] and a["seconds"] <= b["seconds"] for a, b in zip(curve, curve[1:])), curve
        assert line.split()[:2] == [row["region"], "100"] and line.split()[-3] == "yes", line
        best = os.path.join(work, "kept", "results", f"{row['region']}-100", row["region"], "100.txt")
        assert float(open(best).readline().split()[1]) == row["radius"], best
    placement = os.path.join(work, "lattice.txt")
    region = os.path.join(root, "data", "SquareHoles.txt")
    printed = subprocess.run([os.path.join(build, "bench", "plain_lattice"), region, "100", "--placement", placement],
                             check=True, capture_output=True, text=True).stdout
    radius = float(printed.split("radius: ")[1].split()[0])
    header = open(placement).readline().split()
    assert int(header[0]) <= 100 and float(header[1]) == radius, header
    assert len(open(placement).read().splitlines()) == 1 + int(header[0])
    subprocess.run([os.path.join(build, "src", "polycover"), "verify", region, placement], check=True,
                   stdout=subprocess.DEVNULL)
print("bench/scale smoke: 3 rows and the lattice placement checked")
