#!/usr/bin/env python3
"""Checks a crash report page as the program wrote it and, with --dom, as a
browser read it (the output of headless Chromium's --dump-dom).

  check_report.py REPORT [--dom DOM] [--message M] [--class C] [--address A] [--mode N]
                  [--extra X] [--access read|write] [--errstat E]
                  [--log-line TEXT]... [--no-log] [--frame] [--context-registers]

Exits non-zero with a message naming the first difference."""

import argparse
import base64
import html
import html.parser
import re
import sys
import zlib

FORM_ACTION = "https://vantolux.example/bugreport.php"
FIRST_LOG_LINE = re.compile(r"^[01]\[test\]: test'&\"<&amp;>$")
STATS_LINE = re.compile(r"^\d+\[compr\]: Compressed \d+ lines, ")
HEX8 = re.compile(r"^[0-9A-F]{8}$")
DUMP_LINE = re.compile(r"^([0-9A-F]{2} ){8}-( [0-9A-F]{2}){8}$")
REGISTERS = re.compile(r"^EAX=[0-9A-F]{8}( (EBX|ECX|EDX|ESI|EDI|EBP|ESP)=[0-9A-F]{8}){7}$")
MEMORY = re.compile(r"^Memory: \d+ of \d+ MB, Allocated \d+ \(\d+ of \d+\) KB$")


class Failed(Exception):
    pass


def expect(condition, what):
    if not condition:
        raise Failed(what)


def head_lines(action):
    return [
        "<html><head><title>Exception report: Vantolux</title></head><BODY>",
        "An error has occurred in Vantolux. To let us know about the error and thus help us fix it, just send this "
        'report using "Send Report" button.<BR><BR>',
        '<FORM action="%s" method=post>' % action,
        "Contact email (optional):<BR><INPUT id=email size=47 name=email><BR><BR>",
        "Exception information: (do not edit)<BR>",
        "<TEXTAREA id=message name=message rows=11 wrap=PHYSICAL cols=60>",
    ]


TAIL_LINES = ["", '<INPUT type=submit value="Send Report" name=Submit>', "</FORM>", "</BODY></html>", ""]


def check_page(raw, args):
    expect(b"\n" not in raw.replace(b"\r\n", b""), "a line ends without CR LF")
    text = raw.decode("cp1252")
    lines = text.split("\r\n")
    expect(lines[:6] == head_lines(FORM_ACTION), "page head: %r" % lines[:6])
    expect(lines[-5:] == TAIL_LINES, "page tail: %r" % lines[-5:])
    log_line = lines[-6]
    m = re.match(r'^<input type="hidden" name="log" value="([A-Za-z0-9+/=]*)">$', log_line)
    expect(m, "log field: %r" % log_line)
    log = m.group(1)
    expect(lines[-7] == "</TEXTAREA><BR><BR>", "text area end: %r" % lines[-7])

    body = [html.unescape(line) for line in lines[6:-7]]
    it = iter(body)

    def take(prefix, pattern=None, exact=None):
        line = next(it)
        expect(line.startswith(prefix), "expected %r, got %r" % (prefix, line))
        rest = line[len(prefix):]
        if exact is not None:
            expect(rest == exact, "%s%r expected, got %r" % (prefix, exact, rest))
        if pattern is not None:
            expect(re.match(pattern, rest), "%s: %r does not match %s" % (prefix, rest, pattern))
        return rest

    if args.message is not None:
        # The page holds the message escaped; the reader sees it as it was.
        expect(lines[6] == "Exception: " + html.escape(args.message, quote=True).replace("&#x27;", "'"),
               "escaped message line: %r" % lines[6])
    take("Exception: ", exact=args.message)
    take("Exception class: ", exact=args.cls)
    address = take("Exception address: ", pattern=HEX8.pattern, exact=args.address)
    take("App mode: ", exact=args.mode)
    take("App version: ", exact="3.0.1.0")
    take("System: Windows ", pattern=r"^(NT )?\d+\.\d+ Build: \d+")
    processor = take("Processor: ")
    expect(processor and processor != "failed", "processor: %r" % processor)
    memory = "Memory: " + take("Memory: ")
    expect(MEMORY.match(memory), "memory: %r" % memory)
    take("Errstat: ", exact=args.errstat)
    take("Worktime: ", pattern=r"^\d+$")
    take("Resolution: ", exact="")
    if args.extra is not None:
        expect(next(it) == args.extra, "extra line")
    expect(next(it) == "", "empty line before the registers")
    expect(next(it) == "Registers:", "registers caption")
    registers = next(it)
    expect(REGISTERS.match(registers), "registers: %r" % registers)
    if args.context_registers:
        expect(registers != "EAX=00000000 EBX=00000000 ECX=00000000 EDX=00000000 ESI=00000000 EDI=00000000 "
               "EBP=00000000 ESP=00000000", "registers of the failing thread expected")
    expect(next(it) == "", "empty line after the registers")
    line = next(it)
    if args.access:
        expect(line == "ExceptionInfo: Error when %s 00000000" % ("read from" if args.access == "read" else "write to"),
               "exception info: %r" % line)
        line = next(it)
    if args.frame:
        expect(line == "Frame: " + address, "frame line %r (address %s)" % (line, address))
        line = next(it)
    expect(line.startswith("StackTrace: "), "stack trace: %r" % line)
    first = line[len("StackTrace: "):]
    trace = [first] if first else []
    for line in it:
        if line == "":
            break
        trace.append(line)
    expect(trace and all(HEX8.match(t) for t in trace), "trace lines: %r" % trace)
    expect(next(it) == "", "empty line after the trace")
    expect(next(it) == "Raw stack dump: ", "dump caption")
    dump = []
    for line in it:
        if line == "":
            break
        dump.append(line)
    expect(1 <= len(dump) <= 20 and all(DUMP_LINE.match(d) for d in dump[:-1]), "dump: %r" % dump)
    rest = list(it)
    # A dump that stops inside a line has no line end of its own.
    expected_rest = ["", ""] if DUMP_LINE.match(dump[-1]) else [""]
    expect(rest == expected_rest, "lines after the dump: %r" % rest)

    if args.no_log:
        expect(log == "", "the log field is not empty")
    else:
        check_log(log, args)

    # What the text area holds for a reader: its lines, without the CR LF
    # right after the start tag.
    start_tag = head_lines(FORM_ACTION)[5] + "\r\n"
    start = text.index(start_tag) + len(start_tag)
    area = html.unescape(text[start:text.index("</TEXTAREA>", start)]).replace("\r\n", "\n")
    return area, log


def check_log(log, args):
    log_lines = inflate_log(log)
    expect(FIRST_LOG_LINE.match(log_lines[0]), "first log line: %r" % log_lines[0])
    expect(STATS_LINE.match(log_lines[-1]), "last log line: %r" % log_lines[-1])
    texts = [re.sub(r"^\d+(\[[^]]*\])?: ", "", l) for l in log_lines]
    for wanted in args.log_line + ["SendBugReport 1"]:
        expect(wanted in texts, "log line %r missing from %r" % (wanted, texts))


class FormReader(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.forms = []
        self.fields = []
        self.ids = []
        self.area = None
        self.area_text = ""

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if "id" in a:
            self.ids.append(a["id"])
        if tag == "form":
            self.forms.append(a)
        elif tag in ("input", "textarea"):
            self.fields.append((tag, a))
            if tag == "textarea":
                self.area = a.get("name")

    def handle_endtag(self, tag):
        if tag == "textarea":
            self.area = None

    def handle_data(self, data):
        if self.area is not None:
            self.area_text += data


def check_dom(dom, area, log):
    r = FormReader()
    r.feed(dom)
    expect(len(r.forms) == 1, "forms: %r" % r.forms)
    expect(r.forms[0].get("action") == FORM_ACTION and r.forms[0].get("method") == "post", "form: %r" % r.forms[0])
    names = [a.get("name") for _, a in r.fields]
    expect(names == ["email", "message", "log", "Submit"], "form fields: %r" % names)
    fields = {a.get("name"): (tag, a) for tag, a in r.fields}
    expect(fields["email"][1].get("value") is None, "email field is not empty")
    expect(fields["message"][0] == "textarea", "message is no text area")
    expect(r.area_text == area, "text area differs:\n%r\n%r" % (r.area_text, area))
    expect(fields["log"][1].get("type") == "hidden" and fields["log"][1].get("value") == log, "log field")
    expect(fields["Submit"][1].get("type") == "submit" and fields["Submit"][1].get("value") == "Send Report",
           "submit button")
    expect("injected" not in r.ids, "outside text became markup")


def inflate_log(b64):
    expect(b64, "the log field is empty")
    data = zlib.decompress(base64.b64decode(b64, validate=True))
    expect(data.endswith(b"\r") and b"\n" not in data, "log lines must each end with a CR")
    return data[:-1].decode("cp1252").split("\r")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("report")
    p.add_argument("--dom")
    p.add_argument("--message")
    p.add_argument("--class", dest="cls")
    p.add_argument("--address")
    p.add_argument("--mode")
    p.add_argument("--extra")
    p.add_argument("--access", choices=["read", "write"])
    p.add_argument("--errstat")
    p.add_argument("--log-line", action="append", default=[])
    p.add_argument("--no-log", action="store_true", help="the log field must be empty")
    p.add_argument("--frame", action="store_true")
    p.add_argument("--context-registers", action="store_true")
    args = p.parse_args()
    try:
        with open(args.report, "rb") as f:
            area, log = check_page(f.read(), args)
        if args.dom:
            with open(args.dom, encoding="utf-8") as f:
                check_dom(f.read(), area, log)
    except (Failed, StopIteration, ValueError, zlib.error) as e:
        print("%s: %s" % (args.report, e or "the page ends too early"), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
