// --config FILE: options kept in a file, such as a gateway service's
// settings. One "NAME = VALUE" a line, NAME a long option of kt9100ctl, "#"
// beginning a comment line; a flag's VALUE is yes or no. A value is taken as
// it stands, never evaluated, and always as the value of its own option:
// what the file holds cannot become a command or another option. The
// file's options come first, so the command line's own win.
#pragma once

#include <QStringList>

namespace ctl {

struct ConfigExpansion {
    QStringList arguments; // the command line with the file's options in place of --config
    QString error;         // set: bad usage or a bad file, one line
};

ConfigExpansion expandConfig(const QStringList& arguments);

} // namespace ctl
