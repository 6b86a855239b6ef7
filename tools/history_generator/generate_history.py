#!/usr/bin/env python3
"""Writes the stand-in built-in history, src/resources/history.csv.

The published results of the lottery are not available to this project, so the built-in history is a
generated stand-in. It holds the records the program's documentation names (the first draws, the draw
that was not recorded, the newest draws) and is otherwise random lottery data: every draw is six
different numbers, drawn uniformly from 1..40 before draw 489 and from 1..44 from draw 489 on. A few
draws are then steered, by forcing or forbidding single numbers, by keeping the best of several random
fillings and by a few single-number swaps, so that the figures the screens are documented to show for the built-in history hold for it:

  - numbers 41..44 first occur in draw 489; one of them first occurs in draw 503;
  - over all 1260 draws the counts of 1..44 run from exactly 103 to exactly 205;
  - over draws 0..599 number 1 is drawn 96 times and its trend line (220.0, +1.0 per draw without it,
    -6.33 per draw with it, plotted truncated) ends at 116 with its extremes at 94 and 227;
  - over the newest 208 draws (1052..1259) the counts run from exactly 18 to exactly 39;
  - one number is drawn in 1238, 1248 and 1251 and in none of 1239..1247, 1249, 1250, 1252..1259;
  - one number is drawn, among 1248..1259, only in 1250 and 1254.

Every figure is checked again on the finished data; the script fails loudly if one does not hold.

The random numbers come from SplitMix64 with a fixed seed, implemented here, so the output does not
depend on the Python version: running the script again writes the same file byte for byte.

Usage: generate_history.py [--output FILE] [--check]
  --output FILE  where to write (default: src/resources/history.csv of this work tree)
  --check        write nothing; exit 1 unless FILE already holds exactly what would be written
"""

import argparse
import datetime
import math
import os
import sys

SEED = 0x5EED_1983_1118_0001
DRAW_COUNT = 1260
WIDE_FROM = 489  # the first draw that may hold 41..44

FIXED = {
    0: (11, 14, 21, 25, 28, 33),
    1: (5, 11, 15, 22, 26, 32),
    482: (0, 0, 0, 0, 0, 0),
    1052: (1, 12, 15, 16, 31, 32),
    1053: (2, 4, 29, 32, 36, 39),
    1247: (6, 8, 12, 23, 28, 43),
    1248: (6, 7, 29, 35, 39, 41),
    1259: (1, 2, 5, 12, 42, 44),
}

TOTAL_RANGE = (103, 205)  # counts of 1..44 over every draw
RECENT_FIRST = 1052  # the newest 208 draws
RECENT_RANGE = (18, 39)
TREND_SPAN = 600  # number 1 over draws 0..599
TREND_HITS = 96
TREND_END, TREND_TOP, TREND_BOTTOM = 116, 94, 227  # final y, smallest y, largest y
SKIP_DRAWS = (1238, 1248, 1251)  # the skipping number's draws from 1238 on
SKIP_FROM = 1238
REGRESSION_DRAWS = (1250, 1254)  # the regression number's draws among 1248..1259
REGRESSION_FROM = 1248
LATE_DRAW = 503  # the draw where the last of 41..44 first occurs
FILLINGS = 300  # random fillings tried before steering


class SplitMix64:
    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFFFFFFFFFF

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & 0xFFFFFFFFFFFFFFFF
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & 0xFFFFFFFFFFFFFFFF
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & 0xFFFFFFFFFFFFFFFF
        return z ^ (z >> 31)

    def below(self, n):
        """A uniform integer 0..n-1, without modulo bias."""
        limit = (1 << 64) - ((1 << 64) % n)
        while True:
            v = self.next()
            if v < limit:
                return v % n

    def choice(self, items):
        return items[self.below(len(items))]

    def sample(self, items, k):
        pool = list(items)
        for i in range(k):
            j = i + self.below(len(pool) - i)
            pool[i], pool[j] = pool[j], pool[i]
        return pool[:k]


def draw_date(index):
    """The date of a draw: weekly on Fridays up to index 123, then Fridays and Tuesdays."""
    if index <= 123:
        return datetime.date(1983, 11, 18) + datetime.timedelta(days=7 * index)
    j = index - 124
    return datetime.date(1986, 4, 4) + datetime.timedelta(days=7 * (j // 2) + 4 * (j % 2))


def top_number(index):
    return 40 if index < WIDE_FROM else 44


def trend(hits):
    """Final, smallest and largest plotted y of the trend line over the given hit flags."""
    acc = 220.0
    ys = []
    for hit in hits:
        acc += -6.33 if hit else 1.0
        ys.append(math.trunc(acc))
    return ys[-1], min(ys), max(ys)


def choose_trend_hits(rng):
    """The draws of 0..599 that hold number 1, by rejection sampling until the line's shape fits."""
    free = [i for i in range(TREND_SPAN) if i not in FIXED]
    for _ in range(1_000_000):
        hits = set(rng.sample(free, TREND_HITS))
        flags = [i in hits for i in range(TREND_SPAN)]
        if trend(flags) == (TREND_END, TREND_TOP, TREND_BOTTOM):
            return hits
    raise SystemExit("generate_history: no trend line for number 1 found")


def plan(rng):
    """Per free draw, the numbers it must hold and the numbers it must not hold."""
    must = {i: set() for i in range(DRAW_COUNT) if i not in FIXED}
    never = {i: set() for i in must}

    hits = choose_trend_hits(rng)
    for i in range(TREND_SPAN):
        if i in must:
            (must if i in hits else never)[i].add(1)

    # 41..44 from draw 489 on: three of them occur within 489..502 (one of them in 489), the fourth
    # first in 503.
    wide = [41, 42, 43, 44]
    late = rng.choice(wide)
    early = [n for n in wide if n != late]
    for i in range(WIDE_FROM, LATE_DRAW):
        never[i].add(late)
    must[LATE_DRAW].add(late)
    must[WIDE_FROM].add(rng.choice(early))
    for n in early:
        if not any(n in must[i] for i in range(WIDE_FROM, LATE_DRAW)):
            must[WIDE_FROM + rng.below(LATE_DRAW - WIDE_FROM)].add(n)

    # The skipping number: one of draw 1248's numbers that 1247 and 1259 do not hold.
    skip_candidates = sorted(set(FIXED[1248]) - set(FIXED[1247]) - set(FIXED[1259]))
    skip = rng.choice(skip_candidates)
    for i in range(SKIP_FROM, DRAW_COUNT):
        if i in must:
            (must if i in SKIP_DRAWS else never)[i].add(skip)

    # The regression number: none of the fixed draws 1248 and 1259 holds it.
    reg_candidates = [n for n in range(1, 45) if n not in FIXED[1248] and n not in FIXED[1259] and n != skip]
    reg = rng.choice(reg_candidates)
    for i in range(REGRESSION_FROM, DRAW_COUNT):
        if i in must:
            (must if i in REGRESSION_DRAWS else never)[i].add(reg)

    for i in must:
        assert len(must[i]) <= 6 and not (must[i] & never[i]), i
    return must, never, skip, reg


def fill(rng, must, never):
    """One random filling of the free draws around the planned numbers."""
    draws = [None] * DRAW_COUNT
    for i, rec in FIXED.items():
        draws[i] = set(rec) - {0}
    for i in must:
        pool = [n for n in range(1, top_number(i) + 1) if n not in must[i] and n not in never[i]]
        draws[i] = set(must[i]) | set(rng.sample(pool, 6 - len(must[i])))
    return draws


def generate(rng):
    must, never, skip, reg = plan(rng)
    # Of several random fillings, keep the one nearest the count ranges, so that steering needs only a
    # handful of swaps and the counts keep their natural spread.
    best, best_penalty = None, None
    for _ in range(FILLINGS):
        draws = fill(rng, must, never)
        total, recent = tally(draws)
        p = count_penalty(total, recent)
        if best_penalty is None or p < best_penalty:
            best, best_penalty = draws, p
    swaps = steer_counts(rng, best, must, never)
    return best, skip, reg, swaps


def range_penalty(counts, low, high):
    """How far the counts of 1..44 are from running exactly from low to high."""
    values = counts[1:]
    p = sum(max(0, low - c) + max(0, c - high) for c in values)
    p += max(0, min(values) - low) + max(0, high - max(values))
    return p


def tally(draws):
    """Counts of 1..44 over every draw and over the newest 208."""
    total = [0] * 45
    recent = [0] * 45
    for i, d in enumerate(draws):
        for n in d:
            total[n] += 1
            if i >= RECENT_FIRST:
                recent[n] += 1
    return total, recent


def count_penalty(total, recent):
    return range_penalty(total, *TOTAL_RANGE) + range_penalty(recent, *RECENT_RANGE)


def steer_counts(rng, draws, must, never):
    """Single-number swaps in free draws until both count ranges hold; a swap is kept only when it
    brings the counts closer to their ranges. Returns the number of swaps made."""
    total, recent = tally(draws)
    free = sorted(must)
    current = count_penalty(total, recent)
    swaps = 0
    for _ in range(5_000_000):
        if current == 0:
            return swaps
        i = rng.choice(free)
        d = draws[i]
        out_n = rng.choice(sorted(d))
        in_n = 1 + rng.below(top_number(i))
        if out_n in must[i] or in_n in d or in_n in never[i]:
            continue
        is_recent = i >= RECENT_FIRST
        total[out_n] -= 1
        total[in_n] += 1
        if is_recent:
            recent[out_n] -= 1
            recent[in_n] += 1
        p = count_penalty(total, recent)
        if p < current:
            current = p
            d.remove(out_n)
            d.add(in_n)
            swaps += 1
        else:
            total[out_n] += 1
            total[in_n] -= 1
            if is_recent:
                recent[out_n] += 1
                recent[in_n] -= 1
    raise SystemExit("generate_history: the count ranges could not be met")


def verify(draws, skip, reg):
    """Checks every documented figure on the finished data."""
    faults = []

    def check(ok, what):
        if not ok:
            faults.append(what)

    check(len(draws) == DRAW_COUNT, "draw count")
    for i, rec in FIXED.items():
        check(tuple(sorted(draws[i])) == tuple(n for n in rec if n), f"fixed record {i}")
    for i, d in enumerate(draws):
        if i == 482:
            check(not d, "draw 482 not empty")
            continue
        check(len(d) == 6, f"draw {i} has {len(d)} numbers")
        check(all(1 <= n <= top_number(i) for n in d), f"draw {i} out of range")

    check(any(n > 40 for n in draws[WIDE_FROM]), "41..44 missing in draw 489")
    counts = [0] * 45
    for k, d in enumerate(draws):
        for n in d:
            counts[n] += 1
        values = counts[1:]
        check((min(values) == 0) == (k <= LATE_DRAW - 1), f"minimum count over 0..{k}")
        check(max(values) != min(values), f"flat counts over 0..{k}")
    check((min(counts[1:]), max(counts[1:])) == TOTAL_RANGE, f"total range {min(counts[1:])}..{max(counts[1:])}")

    flags = [1 in draws[i] for i in range(TREND_SPAN)]
    check(sum(flags) == TREND_HITS, "number 1 hits over 0..599")
    check(trend(flags) == (TREND_END, TREND_TOP, TREND_BOTTOM), f"trend of number 1: {trend(flags)}")

    recent = [0] * 45
    for d in draws[RECENT_FIRST:]:
        for n in d:
            recent[n] += 1
    check((min(recent[1:]), max(recent[1:])) == RECENT_RANGE, "recent range")

    check([i for i in range(SKIP_FROM, DRAW_COUNT) if skip in draws[i]] == list(SKIP_DRAWS), "skipping number")
    check([i for i in range(REGRESSION_FROM, DRAW_COUNT) if reg in draws[i]] == list(REGRESSION_DRAWS),
          "regression number")
    if faults:
        raise SystemExit("generate_history: the generated history breaks: " + "; ".join(faults))


def csv_text(draws):
    lines = ["draw,date,n1,n2,n3,n4,n5,n6"]
    for i, d in enumerate(draws):
        numbers = sorted(d) if d else [0] * 6
        lines.append(f"{i},{draw_date(i).isoformat()}," + ",".join(str(n) for n in numbers))
    return "\n".join(lines) + "\n"


def main():
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    parser = argparse.ArgumentParser(description="Writes the stand-in built-in history.")
    parser.add_argument("--output", default=os.path.join(root, "src", "resources", "history.csv"))
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()

    draws, skip, reg, swaps = generate(SplitMix64(SEED))
    verify(draws, skip, reg)
    text = csv_text(draws).encode("ascii")
    if args.check:
        try:
            with open(args.output, "rb") as f:
                same = f.read() == text
        except OSError as e:
            raise SystemExit(f"{args.output}: {e.strerror}")
        if not same:
            raise SystemExit(f"{args.output}: differs from the generator's output")
        print(f"{args.output}: up to date")
        return
    tmp = args.output + ".tmp"
    with open(tmp, "wb") as f:
        f.write(text)
    os.replace(tmp, args.output)
    print(f"{args.output}: {DRAW_COUNT} draws (skipping number {skip}, regression number {reg}, {swaps} swaps)")


if __name__ == "__main__":
    main()
