#!/usr/bin/env python3
"""Packs the editor's VS Code extension at build time.

    make-vscode-extension.py <extension source folder> <output folder>

Writes shapewright-vscode.vsix (the VSIX container: its manifest, content
types and the extension's files under extension/) and shapewright-vscode.json
(the metadata the editor checks: identity, version, engine, size and
SHA-256). The archive is the same bytes for the same sources: fixed times
and order. Nothing is downloaded.
"""
import hashlib
import json
import os
import sys
import zipfile
from xml.sax.saxutils import escape, quoteattr

FILES = ["package.json", "extension.js", "session.js", "README.md"]
STAMP = (2026, 1, 1, 0, 0, 0)


def manifest(package):
    identity = "<Identity Language=\"en-US\" Id=%s Version=%s Publisher=%s/>" % (
        quoteattr(package["name"]), quoteattr(package["version"]), quoteattr(package["publisher"]))
    return ("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
            "<PackageManifest Version=\"2.0.0\" xmlns=\"http://schemas.microsoft.com/developer/vsx-schema/2011\">\n"
            "  <Metadata>\n    %s\n    <DisplayName>%s</DisplayName>\n    <Description xml:space=\"preserve\">%s"
            "</Description>\n    <Properties>\n      <Property Id=\"Microsoft.VisualStudio.Code.Engine\" Value=%s/>\n"
            "    </Properties>\n  </Metadata>\n"
            "  <Installation>\n    <InstallationTarget Id=\"Microsoft.VisualStudio.Code\"/>\n  </Installation>\n"
            "  <Dependencies/>\n  <Assets>\n"
            "    <Asset Type=\"Microsoft.VisualStudio.Code.Manifest\" Path=\"extension/package.json\" Addressable=\"true\"/>\n"
            "    <Asset Type=\"Microsoft.VisualStudio.Services.Content.Details\" Path=\"extension/README.md\" "
            "Addressable=\"true\"/>\n  </Assets>\n</PackageManifest>\n") % (
        identity, escape(package["displayName"]), escape(package["description"]),
        quoteattr(package["engines"]["vscode"]))


CONTENT_TYPES = ("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                 "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                 "<Default Extension=\".json\" ContentType=\"application/json\"/>"
                 "<Default Extension=\".js\" ContentType=\"application/javascript\"/>"
                 "<Default Extension=\".md\" ContentType=\"text/markdown\"/>"
                 "<Default Extension=\".vsixmanifest\" ContentType=\"text/xml\"/></Types>\n")


def add(archive, name, data):
    info = zipfile.ZipInfo(name, STAMP)
    info.compress_type = zipfile.ZIP_DEFLATED
    info.external_attr = 0o644 << 16
    archive.writestr(info, data)


def main():
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    source, output = sys.argv[1], sys.argv[2]
    with open(os.path.join(source, "package.json"), encoding="utf-8") as handle:
        package = json.load(handle)
    os.makedirs(output, exist_ok=True)
    vsix = os.path.join(output, "shapewright-vscode.vsix")
    partial = vsix + ".part"
    with zipfile.ZipFile(partial, "w") as archive:
        add(archive, "extension.vsixmanifest", manifest(package))
        add(archive, "[Content_Types].xml", CONTENT_TYPES)
        for name in FILES:
            with open(os.path.join(source, name), "rb") as handle:
                add(archive, "extension/" + name, handle.read())
    os.replace(partial, vsix)
    with open(vsix, "rb") as handle:
        data = handle.read()
    metadata = {
        "schemaVersion": 1,
        "extensionId": "%s.%s" % (package["publisher"], package["name"]),
        "packageFile": "shapewright-vscode.vsix",
        "packageSize": len(data),
        "version": package["version"],
        "vscodeEngine": package["engines"]["vscode"],
        "sha256": hashlib.sha256(data).hexdigest(),
    }
    with open(os.path.join(output, "shapewright-vscode.json"), "w", encoding="utf-8") as handle:
        json.dump(metadata, handle, indent=2, sort_keys=True)
        handle.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
