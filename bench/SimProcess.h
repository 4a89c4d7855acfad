// The module simulator as a process of its own on a pseudo-terminal, as a
// user runs it: its work is not counted in this process's processor time.
#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>

class SimProcess {
  public:
    // Starts `kt9100-sim --link <folder>/tty` with `args`; ok() tells.
    explicit SimProcess(const QStringList& args) {
        m_link = m_dir.filePath(QStringLiteral("tty"));
        m_sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_sim.start(QStringLiteral(KT9100_SIM),
                    args + QStringList{QStringLiteral("--link"), m_link});
        m_ok = m_sim.waitForReadyRead(10000);
        if (!m_ok) std::fprintf(stderr, "the simulator did not start\n");
    }
    ~SimProcess() {
        m_sim.terminate();
        if (!m_sim.waitForFinished(5000)) m_sim.kill();
    }
    bool ok() const { return m_ok; }
    QString link() const { return m_link; }

  private:
    QTemporaryDir m_dir;
    QString m_link;
    QProcess m_sim;
    bool m_ok = false;
};
