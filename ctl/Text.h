// kt9100ctl's own texts: English at the source, like its help and manual
// page, and Chinese through translations/kt9100ctl_zh.ts, so that a run
// speaks one language with the layers below, whose texts the window's
// translations give. Data fields (column names, codes, result words) are
// never translated: scripts read them.
#pragma once

#include <QCoreApplication>

namespace ctl {

struct Texts {
    Q_DECLARE_TR_FUNCTIONS(kt9100ctl)
};

} // namespace ctl
