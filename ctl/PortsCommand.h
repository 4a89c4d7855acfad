// ports: COM1 to COM25 as the window's port list offers them, with what
// its tool tips say of each. Needs no line and no event loop.
#pragma once

#include "ctl/Output.h"
#include "link/PortNames.h"

#include <QByteArray>
#include <QList>

namespace ctl {

QList<Column> portColumns();
Row portRow(const PortDescription& port);
// Those whose device exists or that the environment maps; all with `all`.
QByteArray portsOutput(const QList<PortDescription>& ports, bool all, Format format);

} // namespace ctl
