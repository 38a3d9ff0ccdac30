#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the Windows manifest: the program's name and version, not aware of
the pixel density, common controls 6, no elevation, Vista to 10.

    check_manifest.py MANIFEST APP_ID VERSION
"""
import sys, xml.etree.ElementTree as ET
manifest, app_id, version = sys.argv[1:4]
root = ET.parse(manifest).getroot()
ns = {"v1": "urn:schemas-microsoft-com:asm.v1", "v3": "urn:schemas-microsoft-com:asm.v3",
      "c": "urn:schemas-microsoft-com:compatibility.v1",
      "ws": "http://schemas.microsoft.com/SMI/2005/WindowsSettings"}
def need(cond, what):
    if not cond:
        sys.exit("manifest: " + what)
me = root.find("v1:assemblyIdentity", ns)
need(me is not None and me.get("name") == app_id and me.get("version") == version + ".0",
     f"the program is named {me.get('name')!r}, version {me.get('version')!r}")
dpi = root.find(".//v3:windowsSettings/ws:dpiAware", ns)
need(dpi is not None and dpi.text.strip() == "false", "not declared unaware of pixel density")
need(root.find(".//v3:windowsSettings/{http://schemas.microsoft.com/SMI/2016/WindowsSettings}dpiAwareness", ns) is None,
     "a dpiAwareness setting overrides dpiAware")
cc = [a for a in root.iter("{urn:schemas-microsoft-com:asm.v1}assemblyIdentity")
      if a.get("name") == "Microsoft.Windows.Common-Controls"]
need(cc and cc[0].get("version") == "6.0.0.0", "no common controls version 6")
level = root.find(".//v3:requestedExecutionLevel", ns)
need(level is not None and level.get("level") == "asInvoker" and level.get("uiAccess") == "false", "elevation asked for")
oses = {e.get("Id").lower() for e in root.findall(".//c:supportedOS", ns)}
need(oses == {"{e2011457-1546-43c5-a5fe-008deee3d3f0}", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
              "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
              "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"}, f"supported systems {oses}")
