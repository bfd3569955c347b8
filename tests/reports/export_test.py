#!/usr/bin/env python3
"""mypelm --export as a user runs it, checked against exact arithmetic done here with fractions.

Usage: export_test.py PATH_TO_MYPELM
The CSV is read with Python's csv reader, the PDF with pdftotext -layout (poppler-utils).
"""
import csv
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import unittest
from fractions import Fraction

MYPELM = None

# Instrument rows: name, count, first, buy, sell, expected dividend per unit (as typed).
ROWS = [
    ("Сбербанк", "1200", "245,30", "306,84", "306,70", "33,30"),
    ("Лукойл", "15", "5427,5", "6853", "6850,5", "0"),
    ("Аэрофлот", "10", "100", "90,5", "80", "0"),
    ("МТС", "2,5", "13,37", "14", "12", "0,5"),
    ("Полюс", "3", "0", "5", "4", "1"),
]
# Dividend payments: name, amount, date.
PAYMENTS = [
    ("Сбербанк", "1234,56", "15-07-24"),
    ("МТС", "100", "01.10.2023"),
    ("Сбербанк", "0,44", "20-07-24"),
    ("Лукойл", "55,5", "когда-то"),
]
WALLET = "15230,75"


def portfolio_ini():
    lines = ["[Instruments]"]
    for r in range(12):
        name, n, first, buy, sell, div = ROWS[r] if r < len(ROWS) else ("—", "0", "0,00", "0,00", "0,00", "0,00")
        lines += [f"{r}name={name}", f"{r}number={n}", f"{r}buyfirst={first}", f"{r}buycurrent={buy}",
                  f"{r}sellcurrent={sell}", f"{r}dividents wait={div}", f"{r}note=примечание"]
    lines.append("[Dividents]")
    for r in range(64):
        name, amount, date = PAYMENTS[r] if r < len(PAYMENTS) else ("—", "0,00", "01-01-02")
        lines += [f"{r}name={name}", f"{r}divident={amount}", f"{r}date={date}"]
    lines += ["[Currency]", "FullTotalCurrency=0", "TotalDividents=0", f"KeeperRemain={WALLET}"]
    return ("\r\n".join(lines) + "\r\n").encode("cp1251")


def F(text):
    return Fraction(text.replace(",", ".").replace("\u00a0", "").replace(" ", ""))


def percent(part, whole):
    """part / whole x 100 rounded half away from zero to two places; None without a divisor."""
    if whole == 0:
        return None
    q = part * 100 / whole * 100
    rounded = (abs(q) + Fraction(1, 2)).__floor__()
    return Fraction(rounded if q >= 0 else -rounded, 100)


def exact_rows():
    out = []
    for name, n, first, buy, sell, div in ROWS:
        n, first, buy, sell, div = map(F, (n, first, buy, sell, div))
        pf, pb, ps = n * first, n * buy, n * sell
        y = div / buy * 100 if div > 0 and buy > 0 else Fraction(0)
        out.append(dict(name=name, n=n, first=first, buy=buy, sell=sell, pf=pf, pb=pb, ps=ps,
                        gb=pb - pf, gbp=percent(pb - pf, pf), gs=ps - pf, gsp=percent(ps - pf, pf),
                        div=div, ds=n * div, y=y, yp=percent(y, Fraction(100))))
    return out


def grouped(value, places=None, least=2):
    """The program's exact text: at least `least` places (or `places`), no-break space groups."""
    if places is None:
        places = least
        while (value * 10 ** places).denominator != 1:
            places += 1
    scaled = abs(value) * 10 ** places
    digits = str((scaled + Fraction(1, 2)).__floor__()).rjust(places + 1, "0")
    whole, frac = digits[: len(digits) - places], digits[len(digits) - places:]
    groups = []
    while len(whole) > 3:
        groups.insert(0, whole[-3:])
        whole = whole[:-3]
    groups.insert(0, whole)
    text = "\u00a0".join(groups) + ("," + frac if places else "")
    return ("-" if value < 0 and scaled != 0 else "") + text


class Export(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        self.ini = os.path.join(self.root, "p.ini")
        with open(self.ini, "wb") as f:
            f.write(portfolio_ini())
        self.before = self.listing()

    def tearDown(self):
        self.dir.cleanup()

    def listing(self):
        """Every file's bytes; a link's target and a special file's kind, never opened."""
        found = {}
        for folder, _, files in os.walk(self.root):
            for name in files:
                path = os.path.join(folder, name)
                mode = os.lstat(path).st_mode
                if stat.S_ISLNK(mode):
                    found[os.path.relpath(path, self.root)] = ("link", os.readlink(path))
                elif not stat.S_ISREG(mode):
                    found[os.path.relpath(path, self.root)] = ("special", stat.S_IFMT(mode))
                else:
                    with open(path, "rb") as f:
                        found[os.path.relpath(path, self.root)] = f.read()
        return found

    def run_export(self, report, ini=None, lang="C.UTF-8"):
        env = dict(os.environ)
        for name in ("LC_ALL", "LC_MESSAGES", "LANGUAGE"):
            env.pop(name, None)
        env["LANG"] = lang
        env.pop("QT_QPA_PLATFORM", None)  # --export needs no display of its own
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        return subprocess.run([MYPELM, "--export", report, "--file", ini or self.ini],
                              capture_output=True, text=True, env=env, timeout=120)

    def assert_only_written(self, *reports):
        after = self.listing()
        self.assertEqual(after.get("p.ini"), self.before["p.ini"], "the portfolio file changed")
        self.assertEqual(sorted(set(after) - set(self.before)), sorted(reports))

    def test_csv_numbers_are_the_exact_arithmetic(self):
        done = self.run_export(os.path.join(self.root, "r.csv"))
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stderr, "")
        self.assert_only_written("r.csv")
        with open(os.path.join(self.root, "r.csv"), "rb") as f:
            raw = f.read()
        self.assertTrue(raw.startswith(b"\xef\xbb\xbf"))
        with open(os.path.join(self.root, "r.csv"), newline="", encoding="utf-8-sig") as f:
            table = list(csv.reader(f, delimiter=";"))
        rows = exact_rows()
        self.assertEqual(table[0][0], "инструмент")
        keys = ["n", "first", "buy", "sell", "pf", "pb", "ps", "gb", "gbp", "gs", "gsp", "div", "ds", "yp"]
        for i, row in enumerate(rows):
            line = table[1 + i]
            self.assertEqual(line[0], row["name"])
            for k, key in enumerate(keys):
                want = row[key]
                if want is None:
                    self.assertEqual(line[1 + k], "", (row["name"], key))
                else:
                    self.assertEqual(F(line[1 + k]), want, (row["name"], key, line[1 + k]))
        totals = table[1 + len(rows)]
        self.assertEqual(totals[0], "всего")
        pf = sum(r["pf"] for r in rows)
        pb = sum(r["pb"] for r in rows)
        ps = sum(r["ps"] for r in rows)
        self.assertEqual(F(totals[1]), sum(r["n"] for r in rows))
        self.assertEqual([F(totals[c]) for c in (5, 6, 7, 8, 10)], [pf, pb, ps, pb - pf, ps - pf])
        self.assertEqual(F(totals[9]), percent(pb - pf, pf))
        self.assertEqual(F(totals[11]), percent(ps - pf, pf))
        self.assertEqual(F(totals[13]), sum(r["ds"] for r in rows))
        yields = [r["y"] for r in rows if r["y"] > 0]
        self.assertEqual(F(totals[14]), percent(sum(yields), len(yields) * 100))
        payments = table[table.index(["выплата дивидендов", "сумма", "дата"]) + 1:]
        self.assertEqual([(p[0], F(p[1]), p[2]) for p in payments if p],
                         [(n, F(a), d) for n, a, d in PAYMENTS])

    def test_pdf_shows_every_exact_figure_grouped_in_row_order(self):
        report = os.path.join(self.root, "r.pdf")
        done = self.run_export(report)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assert_only_written("r.pdf")
        text = subprocess.run(["pdftotext", "-layout", report, "-"], capture_output=True,
                              text=True, check=True).stdout
        # pdftotext writes the no-break spaces between digit groups as plain spaces.
        grouped_as_read = lambda *a: grouped(*a).replace("\u00a0", " ")
        lines = text.splitlines()
        rows = exact_rows()
        for row in rows:
            line = next((l for l in lines if l.strip().startswith(row["name"])), None)
            self.assertIsNotNone(line, row["name"])
            figures = [grouped_as_read(row["n"], None, 0)]
            figures += [grouped_as_read(row[k]) for k in ("first", "buy", "sell", "pf", "pb", "ps", "gb")]
            figures += [grouped_as_read(row["gbp"], 2) + " %" if row["gbp"] is not None else None]
            figures += [grouped_as_read(row["gs"])]
            figures += [grouped_as_read(row["gsp"], 2) + " %" if row["gsp"] is not None else None]
            figures += [grouped_as_read(row["div"]), grouped_as_read(row["ds"]), grouped_as_read(row["yp"], 2) + " %"]
            at = line.index(row["name"]) + len(row["name"])
            for figure in filter(None, figures):
                found = line.find(figure, at)
                self.assertGreaterEqual(found, 0, (row["name"], figure, line))
                at = found + len(figure)
        pb = sum(r["pb"] for r in rows)
        wallet = F(WALLET)
        for caption, value in (("на кошельке", wallet), ("всего на бирже", wallet + pb),
                               ("дивидендов получено", sum(F(p[1]) for p in PAYMENTS))):
            self.assertRegex(text, caption + r".*" + grouped_as_read(value))
        for year, value in (("2023", F("100")), ("2024", F("1235")), ("без даты", F("55,5"))):
            self.assertRegex(text, year + r"\s+" + grouped_as_read(value))
        self.assertIn("Сбербанк", text)

    def test_unknown_report_type_is_exit_2_and_writes_nothing(self):
        done = self.run_export(os.path.join(self.root, "r.txt"))
        self.assertEqual(done.returncode, 2)
        self.assertIn(".pdf or .csv", done.stderr)
        self.assert_only_written()

    def write_unreadable(self):
        """A portfolio whose first count is not a number, beside the good one."""
        unreadable = os.path.join(self.root, "bad.ini")
        with open(unreadable, "wb") as f:
            f.write(portfolio_ini().replace(b"0number=1200", b"0number=abc"))
        self.before = self.listing()
        return unreadable

    def test_failures_are_exit_1_with_a_message(self):
        unreadable = self.write_unreadable()
        cases = [
            (os.path.join(self.root, "r.csv"), os.path.join(self.root, "missing.ini"), "no portfolio file"),
            (os.path.join(self.root, "r.pdf"), unreadable, "'abc' is not a valid floating point value"),
            (os.path.join(self.root, "no", "such", "r.csv"), None, "cannot be written"),
            (os.path.join(self.root, "no", "such", "r.pdf"), None, "cannot be written"),
        ]
        for report, ini, message in cases:
            done = self.run_export(report, ini)
            self.assertEqual(done.returncode, 1, (report, done.stderr))
            self.assertIn(message, done.stderr)
            self.assert_only_written()

    def test_messages_are_in_the_users_language(self):
        unreadable = self.write_unreadable()
        nowhere = os.path.join(self.root, "no", "such", "r.csv")
        cases = [
            ("ru_RU.UTF-8", os.path.join(self.root, "r.csv"), unreadable,
             "Не удалось прочитать портфель " + unreadable + ": «abc» — не число"),
            ("ru_RU.UTF-8", nowhere, None, "Не удалось записать отчёт " + nowhere + ": Не удалось записать в"),
            ("C.UTF-8", nowhere, None, "The report " + nowhere + " cannot be written: Unable to write to"),
        ]
        for lang, report, ini, message in cases:
            done = self.run_export(report, ini, lang)
            self.assertEqual(done.returncode, 1, (lang, report, done.stderr))
            self.assertIn(message, done.stderr, lang)
        self.assert_only_written()

    def test_a_report_takes_the_place_of_no_other_kind_of_file(self):
        fifo = os.path.join(self.root, "r.csv")
        os.mkfifo(fifo)
        folder = os.path.join(self.root, "d.csv")
        os.mkdir(folder)
        lock = os.path.join(self.root, ".p.ini.lock")  # as a running window holds it
        with open(lock, "wb") as f:
            f.write(b"4242\nmypelm\nhost\n")
        to_lock = os.path.join(self.root, "lock.csv")
        os.symlink(lock, to_lock)
        hard_link = os.path.join(self.root, "hard.csv")  # the portfolio by another name
        os.link(self.ini, hard_link)
        self.before = self.listing()
        real_lock = os.path.join(os.path.realpath(self.root), ".p.ini.lock")
        cases = [
            (fifo, "Unable to write to %s\nit is not a regular file" % fifo),
            (folder, "Unable to write to %s\nit is not a regular file" % folder),
            (to_lock, "The report would replace the lock file %s of the portfolio." % real_lock),
            (hard_link, "The report would replace the portfolio file %s." % self.ini),
        ]
        for report, message in cases:
            done = self.run_export(report)
            self.assertEqual(done.returncode, 1, (report, done.stderr))
            self.assertIn(message, done.stderr)
        self.assert_only_written()

    @unittest.skipUnless(os.geteuid() == 0 and shutil.which("setpriv"),
                         "acting as another user needs root and setpriv")
    def test_a_link_planted_in_a_shared_folder_is_not_followed(self):
        os.chmod(self.root, 0o755)  # the other user reaches the shared folder
        shared = os.path.join(self.root, "shared")
        os.mkdir(shared)
        os.chmod(shared, 0o1777)
        victim = os.path.join(self.root, "victim.txt")
        with open(victim, "wb") as f:
            f.write(b"the victim's own")
        report = os.path.join(shared, "report.csv")
        portfolio = os.path.join(shared, "p.ini")
        for target, link in ((victim, report), (self.ini, portfolio)):
            subprocess.run(["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                            "ln", "-s", target, link], check=True)
        self.before = self.listing()
        reason = ("the link %s lies in a folder every user may write and belongs to another "
                  "user: it is not followed")
        cases = [
            (report, None,
             "The report %s cannot be written: Unable to write to %s\n%s"
             % (report, report, reason % report)),
            (os.path.join(self.root, "r.csv"), portfolio,
             "The portfolio %s cannot be read: Unable to read %s: %s. Changes will not be saved "
             "to this file" % (portfolio, portfolio, reason % portfolio)),
        ]
        for report, ini, message in cases:
            done = self.run_export(report, ini)
            self.assertEqual(done.returncode, 1, (report, done.stderr))
            self.assertIn(message, done.stderr)
        self.assert_only_written()


if __name__ == "__main__":
    MYPELM = sys.argv.pop(1)
    unittest.main(verbosity=2)
