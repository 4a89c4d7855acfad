#include "Fifo.h"

// Windows keeps named pipes under \\.\pipe\, never among a folder's files, so
// no path a test names can be one.
bool Fifo::supported() {
    return false;
}

Fifo::Fifo(const QString& path, int) : m_path(QFile::encodeName(path)) {}

Fifo::~Fifo() = default;

void Fifo::watch(int) {}
