#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads memcheck's XML reports and counts the findings in the program's own
code apart from those inside system libraries (see own-code).

    report.py REPORT_DIR SOURCE_DIR
"""
import glob, sys, xml.etree.ElementTree as ET
src = sys.argv[2].rstrip('/') + '/src'
own, other = [], 0
# One report per process (forked children stay silent).
errors = [e for f in glob.glob(sys.argv[1] + '/*.xml') for e in ET.parse(f).getroot().iter('error')]
for error in errors:
    kind = error.findtext('kind')
    frames = [((f.findtext('dir') or '') + '/' + (f.findtext('file') or '') + ':' + (f.findtext('line') or ''),
               f.findtext('obj') or '') for f in error.find('stack').iter('frame')]
    # Where it happened: the reading or writing instruction, or for a leak
    # the first frame past the allocator itself.
    caller = next((place for place, obj in frames if 'vgpreload' not in obj), '')
    if caller.startswith(src):
        own.append((kind, [caller]))
    else:
        other += 1
print(f"memcheck: {len(own)} finding(s) in the program's own code; {other} inside system libraries only")
for kind, frames in own:
    print(' ', kind, ' <- '.join(frames))
sys.exit(1 if own else 0)
