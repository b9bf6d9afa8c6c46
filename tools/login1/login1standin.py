#!/usr/bin/python3
"""Stands in for logind on a private D-Bus system bus (DBUS_SYSTEM_BUS_ADDRESS): the Manager's Inhibit
and ListInhibitors calls. Every call and every inhibitor's end is also written to standard output as one
JSON line:
  {"event": "ready"}
  {"event": "inhibit", "id": 1, "what": "idle", "who": "...", "why": "...", "mode": "block", "pid": 123}
  {"event": "released", "id": 1}
An inhibitor ends, as with logind, when the caller closes the descriptor it was handed: the stand-in
keeps the pipe's other end and watches it for end-of-file. ListInhibitors looks at every end first, so
its answer holds exactly the inhibitors whose descriptor is open at that moment."""

import json
import os
import select
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

BUS_NAME = "org.freedesktop.login1"
PATH = "/org/freedesktop/login1"
INTERFACE = "org.freedesktop.login1.Manager"


def report(**fields):
    sys.stdout.write(json.dumps(fields) + "\n")
    sys.stdout.flush()


class Manager(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PATH)
        self.bus = bus
        self.count = 0
        self.held = {}  # id -> dict(what, who, why, mode, uid, pid, fd, watch)

    def end(self, ident):
        inhibitor = self.held.pop(ident, None)
        if inhibitor is None:
            return
        GLib.source_remove(inhibitor["watch"])
        os.close(inhibitor["fd"])
        report(event="released", id=ident)

    def closed(self, ident):
        poller = select.poll()
        poller.register(self.held[ident]["fd"], select.POLLIN | select.POLLHUP)
        return bool(poller.poll(0))

    @dbus.service.method(INTERFACE, in_signature="ssss", out_signature="h", sender_keyword="sender")
    def Inhibit(self, what, who, why, mode, sender=None):
        self.count += 1
        ident = self.count
        daemon = dbus.Interface(self.bus.get_object("org.freedesktop.DBus", "/org/freedesktop/DBus"),
                                "org.freedesktop.DBus")
        pid = int(daemon.GetConnectionUnixProcessID(sender))
        report(event="inhibit", id=ident, what=str(what), who=str(who), why=str(why), mode=str(mode), pid=pid)
        read_end, write_end = os.pipe()
        watch = GLib.io_add_watch(read_end, GLib.PRIORITY_DEFAULT, GLib.IO_IN | GLib.IO_HUP | GLib.IO_ERR,
                                  lambda fd, condition: self.end(ident) or False)
        self.held[ident] = dict(what=str(what), who=str(who), why=str(why), mode=str(mode), uid=os.getuid(),
                                pid=pid, fd=read_end, watch=watch)
        handed = dbus.types.UnixFd(write_end)  # a duplicate, closed once the reply is sent
        os.close(write_end)
        return handed

    @dbus.service.method(INTERFACE, in_signature="", out_signature="a(ssssuu)")
    def ListInhibitors(self):
        for ident in [i for i in self.held if self.closed(i)]:
            self.end(ident)
        return dbus.Array([dbus.Struct((i["what"], i["who"], i["why"], i["mode"], dbus.UInt32(i["uid"]),
                                        dbus.UInt32(i["pid"]))) for i in self.held.values()],
                          signature="(ssssuu)")


def main():
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SystemBus()
    name = dbus.service.BusName(BUS_NAME, bus)
    manager = Manager(bus)
    report(event="ready")
    GLib.MainLoop().run()
    del name, manager


if __name__ == "__main__":
    main()
