#pragma once
// Which network adapters are PCI cards. On Linux an adapter is PCI when its device
// (/sys/class/net/<name>/device) is on a bus whose name ends in "pci", or is a virtio function whose
// parent device is (the network card of a virtual machine). Virtual adapters have no device.
//
// The environment variable VARDELLO_PCI_ADAPTERS names interfaces to treat as PCI whatever their bus
// (separated by commas or blanks); tests over veth pairs use it.

#include <QString>

namespace platform {

bool isPciAdapter(const QString &interfaceName);
// The same test below another class folder than /sys/class/net.
bool isPciAdapter(const QString &interfaceName, const QString &sysClassNet);

} // namespace platform
