/*
 * Lists serial ports as rows: portsOutput() picks the ports, portRow() turns each into cells, and
 * render() formats them under the columns of portColumns().
 */
#include "ctl/PortsCommand.h"

namespace ctl {

QList<Column> portColumns() {
    using T = Column::Type;
    return {{QStringLiteral("port"), T::Text},          {QStringLiteral("device"), T::Text},
            {QStringLiteral("exists"), T::Flag},        {QStringLiteral("mapped"), T::Flag},
            {QStringLiteral("description"), T::Text},   {QStringLiteral("manufacturer"), T::Text},
            {QStringLiteral("serial_number"), T::Text}, {QStringLiteral("by_id"), T::Text}};
}

// The cells must stay in the order of portColumns(), since they are matched by position;
// flagText() gives the "yes" that JSON turns into true.
Row portRow(const PortDescription& p) {
    return {QStringLiteral("COM%1").arg(p.number),
            p.device,
            flagText(p.exists),
            flagText(p.fromEnvironment),
            p.description,
            p.manufacturer,
            p.serialNumber,
            p.byIdPath};
}

QByteArray portsOutput(const QList<PortDescription>& ports, bool all, Format format) {
    QList<Row> rows;
    for (const PortDescription& p : ports)
        if (all || p.exists || p.fromEnvironment) rows << portRow(p);
    return render(format, portColumns(), rows);
}

} // namespace ctl
