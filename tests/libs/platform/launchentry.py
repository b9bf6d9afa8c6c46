#!/usr/bin/python3
# Starts a desktop entry the way a GLib-based desktop session starts its autostart entries: the key file's
# string escapes, the Exec field codes and quoting, and the program found on PATH.
import sys

import gi

gi.require_version('Gio', '2.0')
from gi.repository import Gio  # noqa: E402

info = Gio.DesktopAppInfo.new_from_filename(sys.argv[1])
if info is None:
    sys.exit('not a launchable entry: ' + sys.argv[1])
if not info.launch([], None):
    sys.exit('launch failed')
