#!/usr/bin/env python3
"""Puts the web page together as one self-contained HTML file, which a browser also opens
straight from disk (where the page can fetch nothing): the style and the page's script
inline (page.js and the parts it is split into, each script index.html names, in its
order), the program's script as text the page runs, and the wasm (gzip-compressed here) and
the packed assets (gzip-compressed already) as base64 that the page decodes.

    single_page.py SITE OUT.html

SITE holds the served page: index.html, page.css, the page's scripts, veskarra.js,
veskarra.wasm and veskarra.pack.gz. Writes OUT.html whole or not at all: through a new file of its own
beside it, never a fixed name that could be someone else's.
"""
import base64
import gzip
import os
import re
import sys
import tempfile


def replace_once(text, old, new):
    if text.count(old) != 1:
        sys.exit(f"single_page.py: index.html must hold exactly one {old!r}")
    return text.replace(old, new)


def inline_text(text, name, closing):
    # Inside a script or style element only its own end tag, or an HTML comment opener
    # (which changes how a script's end is found), could end it early.
    for bad in (closing, "<!--"):
        if bad in text.lower():
            sys.exit(f"single_page.py: {name} holds {bad!r} and cannot be inlined")
    return text


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: single_page.py SITE OUT.html")
    site, out = sys.argv[1], sys.argv[2]

    def read(name, mode="r"):
        with open(os.path.join(site, name), mode) as f:
            return f.read()

    page = read("index.html")
    css = inline_text(read("page.css"), "page.css", "</style")
    program = inline_text(read("veskarra.js"), "veskarra.js", "</script")
    wasm = base64.b64encode(gzip.compress(read("veskarra.wasm", "rb"), 9, mtime=0)).decode()
    assets = base64.b64encode(read("veskarra.pack.gz", "rb")).decode()

    page = replace_once(page, '<link rel="stylesheet" href="page.css">',
                        "<style>\n" + css + "</style>")
    # The page's scripts, each inline where index.html names it; the program and the data
    # go before the first of them.
    tag = re.compile(r'<script src="([a-z_]+\.js)"></script>')
    names = tag.findall(page)
    if "page.js" not in names:
        sys.exit("single_page.py: index.html must name page.js")
    blobs = (
        '<script type="application/octet-stream" id="veskarra-wasm">' + wasm + "</script>\n"
        '<script type="application/octet-stream" id="veskarra-assets">' + assets + "</script>\n"
        '<script type="text/plain" id="veskarra-program">' + program + "</script>\n")

    def inline_script(match):
        name = match.group(1)
        script = "<script>\n" + inline_text(read(name), name, "</script") + "</script>"
        return (blobs if match.start() == first else "") + script

    first = tag.search(page).start()
    page = tag.sub(inline_script, page)

    fd, part = tempfile.mkstemp(prefix=".veskarra-", dir=os.path.dirname(out) or ".")
    try:
        # mkstemp makes the file private; the page gets the mode any new file would.
        mask = os.umask(0)
        os.umask(mask)
        os.fchmod(fd, 0o666 & ~mask)
        with open(fd, "w") as f:
            f.write(page)
        os.replace(part, out)
    except BaseException:
        os.unlink(part)
        raise


if __name__ == "__main__":
    main()
