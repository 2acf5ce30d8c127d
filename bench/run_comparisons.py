"""Second half of bench/run: the comparisons that are not Google Benchmark programs, then the
summary of every figure with the ratios against the obvious way. Called as
run_comparisons.py <build dir> <results dir>."""
import csv
import glob
import json
import os
import re
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import time

build, results = sys.argv[1], sys.argv[2]

TITLES = ["StoneID", "StoneName", "Shape", "Length(mm.)", "Width(mm.)", "Diameter(mm.)",
          "MaxDia(mm.)", "MinDia(mm.)", "Depth(mm.)", "Weight(ct.)"]


def python_import(path):
    """The same work as the import: columns by title, wrong-width lines skipped, values trimmed."""
    records = []
    with open(path, newline="", encoding="utf-8") as f:
        reader = csv.reader(f, delimiter=",")
        header = next(reader)
        columns = {title: i for i, title in enumerate(header) if title in TITLES}
        for row in reader:
            if len(row) != len(header):
                continue
            records.append({t: row[i].strip(" \t") for t, i in columns.items()})
    return records


def python_catalogue(path):
    """The same work as the catalogue load: header skipped, quotes dropped, rows of exactly
    fourteen fields kept, sorted by name."""
    with open(path, newline="", encoding="utf-8") as f:
        reader = csv.reader(f, delimiter=",")
        next(reader)
        stones = [row for row in reader if len(row) == 14]
    stones.sort(key=lambda row: row[1])
    return stones


def python_register_csv_read(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


def python_register_csv_write(rows, path):
    with open(path, "w", newline="", encoding="utf-8") as f:
        writer = csv.DictWriter(f, fieldnames=list(rows[0].keys()))
        writer.writeheader()
        writer.writerows(rows)


def python_register_json_read(path):
    with open(path, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


def python_register_json_write(stones, path):
    with open(path, "w", encoding="utf-8") as f:
        for stone in stones:
            f.write(json.dumps(stone, ensure_ascii=False, separators=(",", ":")) + "\n")


def cat(path):
    subprocess.run(["cat", path], stdout=subprocess.DEVNULL, check=True)


def best_of(fn, runs=5):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        fn()
        times.append(time.perf_counter() - start)
    return min(times)


def probe(name, runs=5, data=None):
    """Median start-up and idle memory; data: the XDG data folder the application reads its
    register from (an empty one of its own when not given)."""
    exe = os.path.join(build, "bench", name)
    own = tempfile.TemporaryDirectory(prefix="gemgauge-probe-")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_DATA_HOME=data or own.name,
               XDG_CONFIG_HOME=os.path.join(own.name, "config"))
    startups, rss = [], []
    for _ in range(runs):
        env["GEMGAUGE_PROBE_LAUNCH_NS"] = str(time.time_ns())
        line = subprocess.run([exe], env=env, capture_output=True, text=True, timeout=60).stdout
        m = re.search(r"startup_ms=([\d.]+) rss_kib=(\d+)", line)
        if not m:
            raise SystemExit(f"{name} printed no figures: {line!r}")
        startups.append(float(m.group(1)))
        rss.append(int(m.group(2)))
    return statistics.median(startups), statistics.median(rss)


# Google Benchmark figures, in milliseconds of real time per iteration.
figures = {}
for path in sorted(glob.glob(os.path.join(results, "bench_*.json"))):
    with open(path) as f:
        data = json.load(f)
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
    for b in data.get("benchmarks", []):
        # Single runs, and the medians of repeated ones (the record book's commits).
        kind = b.get("run_type", "iteration")
        if b.get("error_occurred") or (kind != "iteration" and b.get("aggregate_name") != "median"):
            continue
        figures[b["name"]] = (b["real_time"] * scale[b["time_unit"]], os.path.basename(path)[:-5])

# The report file BM_ImportReport wrote and read.
report_path = os.path.join(results, "report-100000.csv")
if os.path.exists(report_path):
    assert len(python_import(report_path)) == 100000
    figures["Python csv import/100000"] = (best_of(lambda: python_import(report_path)) * 1e3,
                                           "python3")
    figures["cat report/100000"] = (best_of(lambda: cat(report_path)) * 1e3, "cat")

# The catalogue file BM_LoadCatalogueFile wrote and read.
catalogue_path = os.path.join(results, "catalogue-10000.csv")
if os.path.exists(catalogue_path):
    assert len(python_catalogue(catalogue_path)) == 10000
    figures["Python csv catalogue/10000"] = (
        best_of(lambda: python_catalogue(catalogue_path)) * 1e3, "python3")
    figures["cat catalogue/10000"] = (best_of(lambda: cat(catalogue_path)) * 1e3, "cat")

# The register files BM_Export*100k wrote: Python reads them (import) and writes them (export).
for kind, read, write in (("csv", python_register_csv_read, python_register_csv_write),
                          ("jsonl", python_register_json_read, python_register_json_write)):
    register_path = os.path.join(results, f"register-100k.{kind}")
    if os.path.exists(register_path):
        stones = read(register_path)
        assert len(stones) == 100000
        figures[f"Python {kind} register read/100000"] = (
            best_of(lambda: read(register_path), runs=3) * 1e3, "python3")
        copy = register_path + ".python"
        figures[f"Python {kind} register write/100000"] = (
            best_of(lambda: write(stones, copy), runs=3) * 1e3, "python3")

app_ms, app_rss = probe("startup_probe")
min_ms, min_rss = probe("startup_probe_minimal")
# The same start-up over the large register bench_register left (GEMGAUGE_BENCH_REGISTER_FILE,
# kept at <data>/GemGauge/GemGauge/records.sqlite so the application finds it as its own).
large_register = os.environ.get("GEMGAUGE_BENCH_REGISTER_FILE", "")
large_ms = large_stones = None
register_tail = os.path.join("GemGauge", "GemGauge", "records.sqlite")
if large_register.endswith(register_tail) and os.path.exists(large_register):
    large_ms, _ = probe("startup_probe", data=large_register[: -len(register_tail)])
    with sqlite3.connect(f"file:{large_register}?mode=ro", uri=True) as db:
        large_stones = db.execute("SELECT count(*) FROM stones").fetchone()[0]

# What takes the room in the large register: each table and index, by dbstat's pages.
register_mb = None
if large_register and os.path.exists(large_register):
    register_mb = os.path.getsize(large_register) / 1e6
    try:
        with sqlite3.connect(f"file:{large_register}?mode=ro", uri=True) as db:
            sizes = db.execute("SELECT name, sum(pgsize) FROM dbstat GROUP BY name "
                               "ORDER BY 2 DESC").fetchall()
        print()
        print(f"register file {register_mb:.1f} MB; largest tables and indexes:")
        for name, size in sizes[:12]:
            print(f"  {name:40} {size / 1e6:9.1f} MB")
    except sqlite3.OperationalError as error:
        print(f"register file {register_mb:.1f} MB (no dbstat: {error})")

print()
print(f"{'benchmark':58} {'ms':>12}  program")
for name, (ms, program) in sorted(figures.items(), key=lambda kv: (kv[1][1], kv[0])):
    print(f"{name:58} {ms:12.4f}  {program}")

# Product benchmark (regular expression over the names) -> the same work done the obvious way.
PAIRS = [
    (r"BM_ParseCatalogue/10000", "BM_Obvious_ParseCatalogue/10000"),
    (r"BM_LoadCatalogueFile/10000", "Python csv catalogue/10000"),
    (r"BM_LoadCatalogueFile/10000", "cat catalogue/10000"),
    (r"dictionaryFilter10000/1", "BM_Obvious_FilterByName"),
    (r"dictionaryFilter10000/0", "BM_Obvious_FilterBySg"),
    (r"matching10000", "BM_Obvious_MatchSg"),
    (r"BM_.*(InputReport|ReadingText).*", "BM_Obvious_ReadingText"),
    (r"BM_SaveReport/100000", "BM_Obvious_SaveReport/100000"),
    (r"BM_ImportReport/100000", "BM_Obvious_ImportReport/100000"),
    (r"BM_ImportReport/100000", "Python csv import/100000"),
    (r"BM_ImportReport/100000", "cat report/100000"),
    (r"BM_LoadCatalogueFileFreshMemory/10000", "Python csv catalogue/10000"),
    (r"BM_ImportReportFreshMemory/100000", "Python csv import/100000"),
    (r"showSortedMatches(EnUs)?/.*", None),
    (r"BM_ModelAppend/100000", "BM_Obvious_ModelAppend/100000"),
    (r"BM_ModelPresentScreenful/100000", "BM_Obvious_ModelPresentScreenful/100000"),
]
print()
print("ratio = obvious way / product (above 1: the product is faster)")
for pattern, baseline in PAIRS:
    for name, (ms, _) in sorted(figures.items()):
        if pattern.startswith("showSorted"):
            # Each sort against the stock proxy on the same arguments.
            baseline = "BM_Obvious_S" + name[1:]
        if baseline not in figures:
            continue
        if re.fullmatch(pattern, name) and not name.startswith("BM_Obvious") and ms > 0:
            print(f"  {name:45} {ms:10.4f} ms   vs {baseline:40} {figures[baseline][0]:10.4f} ms"
                  f"   ratio {figures[baseline][0] / ms:7.2f}")

print()
print(f"start-up to first shown window: gemgauge {app_ms:.1f} ms, bare Qt window {min_ms:.1f} ms,"
      f" ratio {app_ms / min_ms:.2f}")
if large_ms:
    print(f"start-up with {large_stones:,} stones in the register: {large_ms:.1f} ms, with an empty"
          f" one {app_ms:.1f} ms, ratio {large_ms / app_ms:.3f}")
print(f"idle memory (RSS):              gemgauge {app_rss} KiB, bare Qt window {min_rss} KiB,"
      f" ratio {app_rss / min_rss:.2f}")


def figure(pattern):
    """The product figure whose name matches, or None."""
    for name, (ms, _) in sorted(figures.items()):
        if re.fullmatch(pattern, name):
            return name, ms
    return None


def row(title, pattern, goal_ms=None, against=None, goal_ratio=None, bound=None):
    found = figure(pattern)
    if not found:
        print(f"  {title:52} (no benchmark)")
        return
    name, ms = found
    text = f"  {title:52} {ms:9.3f} ms"
    met = True
    if goal_ms is not None:
        text += f"  goal <= {goal_ms:g} ms"
        met = met and ms <= goal_ms
    for i, other in enumerate(against or []):
        if other in figures:
            ratio = figures[other][0] / ms
            text += f"  {ratio:6.2f}x vs {other}"
            if goal_ratio and goal_ratio[i] is not None:
                text += f" (goal {goal_ratio[i]})"
                need = goal_ratio[i]
                met = met and (ratio >= need if need > 0 else ratio >= 1 / -need)
    print(text + ("" if met else "   NOT MET"))


print()
print("The performance table (one run; ratio = other / ours, above 1: ours is faster)")
print(f"  {'start-up to first paint':52} {app_ms:9.1f} ms  bare Qt window {min_ms:.1f} ms,"
      f" ratio ours/bare {app_ms / min_ms:.2f} (goal <= 1.2)"
      + ("" if app_ms / min_ms <= 1.2 else "   NOT MET"))
print(f"  {'idle RSS':52} {app_rss:9d} KiB bare Qt window {min_rss} KiB,"
      f" ratio ours/bare {app_rss / min_rss:.2f} (goal <= 1.2)"
      + ("" if app_rss / min_rss <= 1.2 else "   NOT MET"))
if large_ms:
    print(f"  {'start-up, large register against an empty one':52} {large_ms:9.1f} ms  empty"
          f" {app_ms:.1f} ms, ratio {large_ms / app_ms:.3f} (goal <= 1.05, {large_stones:,} stones)"
          + ("" if large_ms / app_ms <= 1.05 else "   NOT MET"))
row("catalogue load, 10,000 rows (file, memory reused)", r"BM_LoadCatalogueFile/10000", 4,
    ["Python csv catalogue/10000", "cat catalogue/10000"], [4, None])
row("catalogue load, 10,000 rows (file, fresh memory)", r"BM_LoadCatalogueFileFreshMemory/10000",
    None, ["Python csv catalogue/10000"])
row("catalogue parse, 10,000 rows (text in memory)", r"BM_ParseCatalogue/10000", 4,
    ["BM_Obvious_ParseCatalogue/10000"])
row("dictionary filter by Name over 10,000", r"dictionaryFilter10000/1", 0.3,
    ["BM_Obvious_FilterByName"])
row("dictionary filter by S.G. over 10,000", r"dictionaryFilter10000/0", 0.3,
    ["BM_Obvious_FilterBySg"])
row("S.G. matching over 10,000", r"matching10000", 0.3, ["BM_Obvious_MatchSg"])
for column, title in (("1", "S.G."), ("3", "Hardness"), ("0", "name")):
    row(f"sorting 10,000 matches by {title}",
        rf"showSortedMatches/matches:10000/sortColumn:{column}", 3,
        [f"BM_Obvious_ShowSortedMatches/matches:10000/sortColumn:{column}"])
row("sorting 10,000 matches by name (en_US collation)",
    r"showSortedMatchesEnUs/matches:10000/sortColumn:0", 3,
    ["BM_Obvious_ShowSortedMatchesEnUs/matches:10000/sortColumn:0"])
row("report import, 100,000 records (memory reused)", r"BM_ImportReport/100000", None,
    ["Python csv import/100000", "cat report/100000"], [15, -10])
row("report import, 100,000 records (fresh memory)", r"BM_ImportReportFreshMemory/100000", None,
    ["Python csv import/100000", "cat report/100000"])
row("identification over 10,000 rows, every property given", r"BM_RankEveryProperty/10000", 2)
row("adding one record with its record-book commit (median)",
    r"BM_AddRecordWithBook/repeats:5/real_time_median", 16, ["BM_AddRecordInMemory/repeats:5/real_time_median"])
for label, kind, name in (("CSV", "csv", "Csv"), ("JSON Lines", "jsonl", "JsonLines")):
    row(f"register export, 100,000 stones, {label}", rf"BM_Export{name}100k.*", None,
        [f"Python {kind} register write/100000"])
    # Goal: within 3 times the time Python's csv or json module takes to read the same file.
    row(f"register import, 100,000 stones, {label}", rf"BM_Import{name}100k.*", None,
        [f"Python {kind} register read/100000"], [-3])
row("register archive export, 100,000 stones", r"BM_ExportArchive100k.*")
row("register archive restore, 100,000 stones", r"BM_ImportArchive100k.*")
if register_mb is not None:
    print(f"  {'register file with the full-text index':52} {register_mb:9.1f} MB  goal <= 400 MB"
          f" ({large_stones or 0:,} stones)" + ("" if register_mb <= 400 else "   NOT MET"))
row("register search, common word, 1,000,000 stones", r"BM_SearchCommonWord.*median", 50)
row("register search, two words, 1,000,000 stones", r"BM_SearchTwoWords.*median", 50)
row("register search, a number, 1,000,000 stones", r"BM_SearchNumber.*median", 50)
row("register filter, species, 1,000,000 stones", r"BM_FilterSpecies.*median", 50)
row("register text and filters, 1,000,000 stones", r"BM_TextAndFilters/.*median", 50)
row("register text and species, 1,000,000 stones", r"BM_TextAndSpecies/.*median", 50)
row("register text and a month, 1,000,000 stones", r"BM_TextAndMonth/.*median", 50)
row("register text and a year, 1,000,000 stones", r"BM_TextAndYear/.*median", 50)
row("register text and filters, typed anew, 1,000,000 stones",
    r"BM_TextAndFiltersFresh/.*median", 50)
row("register text and species, typed anew, 1,000,000 stones",
    r"BM_TextAndSpeciesFresh/.*median", 50)
row("register text and a month, typed anew, 1,000,000 stones",
    r"BM_TextAndMonthFresh/.*median", 50)
row("register list sorted by weight, 1,000,000 stones", r"BM_ListAllSortedByWeight.*median", 50)
row("register next page deep in the list (keyset), 1,000,000 stones",
    r"BM_NextPageDeepByWeight.*median", 50, ["BM_OffsetPageDeepByWeight/repeats:5/real_time_median"])
row("register next page, variety descending, 1,000,000 stones",
    r"BM_NextPageDeepByVarietyDescending.*median", 50)
row("adding one stone with its commit, 1,000,000 stones (median)",
    r"BM_AddStoneToLargeRegister.*median", 16)
