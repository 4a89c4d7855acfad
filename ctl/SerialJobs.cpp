// search, serials read, serials write and readin: the serial-number
// requests of page 传感器操作, with the window's decoders and file formats.
#include "ctl/Jobs.h"
#include "ctl/Session.h"
#include "ctl/Text.h"

#include "core/FrameBytes.h"
#include "core/ImportFile.h"
#include "core/SaveFile.h"
#include "core/SerialFrames.h"
#include "core/SerialLog.h"
#include "core/SerialReplies.h"
#include "core/SettingsFiles.h"
#include "core/ShownField.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <span>

namespace ctl {

namespace {

// The import reads at most this much of a file, as the window's does.
constexpr qint64 kSerialFileBytes = 1 << 20;

using serials::bytesOf;

QString serialText(const serials::SerialNumber& s) {
    return QString::fromStdString(serials::serialText(s));
}

QString channelAt(int channel, int address) {
    return Texts::tr("channel %1 of %2").arg(channel).arg(moduleText(address));
}

// Asks for the sensor counts of `count` channels in one request and prints a row for each channel.
// The handlers keep `this` and a reference to the session, so both must live until the request has
// ended.
class SearchJob : public Job {
  public:
    SearchJob(int address, int first, int count)
        : m_address(address), m_first(first), m_count(count) {}

    void start(Session& s) override {
        using T = Column::Type;
        s.setColumns({{QStringLiteral("address"), T::Number},
                      {QStringLiteral("channel"), T::Number},
                      {QStringLiteral("sensors"), T::Number}});
        const Request request = serials::toRequest(serials::searchRequest(
            std::uint8_t(m_address), std::uint8_t(m_first), std::uint8_t(m_count)));
        // The module takes its time: a count-down while it searches.
        const QDeadlineTimer deadline(s.engine().timeoutMs(request));
        // `deadline` is copied into the lambda, so each tick measures against the same end. Adding
        // 999 rounds up to whole seconds: 4001 ms shows as 5, 4000 ms as 4, and 0 appears only
        // when the time is up.
        const auto show = [&s, deadline, this] {
            s.progress(Texts::tr("searching channels %1 to %2 of %3: at most %4 s left")
                           .arg(m_first)
                           .arg(m_first + m_count - 1)
                           .arg(moduleText(m_address))
                           .arg((deadline.remainingTime() + 999) / 1000));
        };
        // Without a terminal there is no count-down at all. With one, show() is also called
        // directly, because the timer's first tick comes only after a full second.
        if (s.onTerminal()) {
            QObject::connect(&m_ticker, &QTimer::timeout, show);
            m_ticker.start(1000);
            show();
        }
        const QString what = m_count == 1 ? channelAt(m_first, m_address)
                                          : Texts::tr("channels %1 to %2 of %3")
                                                .arg(m_first)
                                                .arg(m_first + m_count - 1)
                                                .arg(moduleText(m_address));
        // One of two handlers ends the job: the first gets the reply's bytes and prints rows, the
        // second prints none. Both stop the ticker before finish(), so that no count-down line
        // follows the result.
        s.askWhole(
            request, Texts::tr("search of %1").arg(what),
            [this, &s](const QByteArray& reply) {
                m_ticker.stop();
                const auto counts = serials::searchCounts(bytesOf(reply), m_count);
                // Count k belongs to channel m_first + k: a search of two channels from 3 on gives
                // rows for 3 and 4. `counts` is tested before it is dereferenced.
                for (int k = 0; counts && k < m_count; ++k)
                    s.row({QString::number(m_address), QString::number(m_first + k),
                           QString::number((*counts)[std::size_t(k)])});
                s.finish();
            },
            [this, &s](int) {
                m_ticker.stop();
                s.finish();
            });
    }

  private:
    int m_address, m_first, m_count;
    QTimer m_ticker;
};

// "plausible" and "check" are separate findings: the first comes from decoding the reply, the
// second from the serial number's own check byte. The rows of SerialsReadJob must keep this order.
QList<Column> serialColumns() {
    using T = Column::Type;
    return {{QStringLiteral("address"), T::Number},  {QStringLiteral("channel"), T::Number},
            {QStringLiteral("position"), T::Number}, {QStringLiteral("serial"), T::Text},
            {QStringLiteral("plausible"), T::Flag},  {QStringLiteral("check"), T::Flag}};
}

// What the check found, as a sentence for stderr, naming what the
// window's line names.
QString checkText(const serials::EntryCheck& check) {
    // Wrong check bytes share one part, while each group of repeated numbers gets its own; the
    // parts are joined by semicolons. An empty check gives an empty text, so callers test
    // check.empty() first.
    QStringList parts;
    if (!check.wrongCheckBytes.empty()) {
        QStringList wrong;
        // The expected byte is shown as two upper-case hexadecimal digits: 10 appears as 0A.
        for (const serials::EntryCheck::Wrong& w : check.wrongCheckBytes)
            wrong << Texts::tr("entry %1 (should be %2)")
                         .arg(w.position)
                         .arg(QString::number(w.expected, 16)
                                  .rightJustified(2, QLatin1Char('0'))
                                  .toUpper());
        parts << Texts::tr("wrong check byte (not the CRC-8 of the first seven bytes): %1")
                     .arg(wrong.join(QStringLiteral(", ")));
    }
    // Each element holds the positions that share one serial number: a group of 2 and 5 reads "the
    // same serial number: entries 2, 5".
    for (const std::vector<std::size_t>& same : check.repeats) {
        QStringList numbers;
        for (std::size_t position : same) numbers << QString::number(position);
        parts << Texts::tr("the same serial number: entries %1")
                     .arg(numbers.join(QStringLiteral(", ")));
    }
    return parts.join(QStringLiteral("; "));
}

// Reads the serial numbers of one channel with a single request, prints them, and saves them as
// well when a file name was given. An empty m_saveTo means no file.
class SerialsReadJob : public Job {
  public:
    SerialsReadJob(int address, int channel, int count, QString saveTo)
        : m_address(address), m_channel(channel), m_count(count), m_saveTo(std::move(saveTo)) {}

    void start(Session& s) override {
        s.setColumns(serialColumns());
        const Request request = serials::toRequest(serials::readRequest(
            std::uint8_t(m_address), std::uint8_t(m_channel), std::uint8_t(m_count)));
        s.askWhole(
            request, Texts::tr("serial numbers of %1").arg(channelAt(m_channel, m_address)),
            [this, &s](const QByteArray& reply) {
                const serials::ReadReply read = serials::decodeReadReply(bytesOf(reply), m_count);
                serials::WholeRead whole{std::uint8_t(m_address), std::uint8_t(m_channel), {}};
                std::vector<std::optional<serials::SerialNumber>> checked;
                // One walk over the reply feeds three things: the printed row, the text for the
                // file, and the list for the check across entries.
                for (std::size_t k = 0; k < read.serials.size(); ++k) {
                    const serials::ReadSerial& r = read.serials[k];
                    s.row({QString::number(m_address), QString::number(m_channel),
                           QString::number(k + 1), serialText(r.serial), flagText(r.plausible),
                           flagText(serials::checkByteRight(r.serial))});
                    whole.serials.push_back(serials::serialText(r.serial));
                    // An implausible number leaves an empty place instead of being dropped, so
                    // that later entries keep their positions: with the second of three
                    // implausible, the third is still entry 3 in the note and in its row.
                    checked.push_back(r.plausible ? std::optional(r.serial) : std::nullopt);
                }
                // As the window's line: the implausible ones are marked already.
                const serials::EntryCheck check = serials::checkEntries(checked, 1, false);
                if (!check.empty()) s.note(checkText(check));
                // Saved after the rows have been handed over, so a file that cannot be written
                // costs the exit status but not the output.
                if (!m_saveTo.isEmpty()) save(s, whole);
                s.finish();
            },
            [&s](int) { s.finish(); });
    }

  private:
    // `why` starts with the reason the text could not be made and is passed on to replaceFile()
    // for its own. When there is no text, the && stops before replaceFile(), so an existing file
    // is left untouched.
    void save(Session& s, const serials::WholeRead& read) {
        const serials::SaveText text = serials::readSaveText(std::to_string(m_count), read);
        QString why = QString::fromStdString(text.error);
        if (text && settings::replaceFile(m_saveTo, QByteArray::fromStdString(text.text), &why))
            return;
        s.error(ExitUsage,
                Texts::tr("cannot save %1: %2").arg(QDir::toNativeSeparators(m_saveTo), why));
    }

    int m_address, m_channel, m_count;
    QString m_saveTo;
};

// Writes the entries one at a time, never two requests at once: writeNext() sends, judgeWrite()
// rates the outcome, next() waits out the rest of the interval, and writeNext() comes round again
// until end(). Entry k of the list, counted from 0, goes to position k + 1 of the channel.
class SerialsWriteJob : public Job {
  public:
    SerialsWriteJob(int address, int channel, QList<serials::SerialNumber> entries, int intervalMs,
                    QString warning)
        : m_address(address), m_channel(channel), m_entries(std::move(entries)),
          m_intervalMs(intervalMs), m_warning(std::move(warning)) {}

    void start(Session& s) override {
        // Set before anything else, because the timer, the interrupt handler and the steps below
        // reach the session through this pointer.
        m_session = &s;
        if (!m_warning.isEmpty()) s.note(m_warning);
        using T = Column::Type;
        s.setColumns({{QStringLiteral("address"), T::Number},
                      {QStringLiteral("channel"), T::Number},
                      {QStringLiteral("position"), T::Number},
                      {QStringLiteral("written"), T::Text},
                      {QStringLiteral("stored"), T::Text},
                      {QStringLiteral("result"), T::Text}});
        m_wait.setSingleShot(true);
        // The timer is a member of the job, so the connection goes with it and cannot call into a
        // job that is gone.
        QObject::connect(&m_wait, &QTimer::timeout, [this] { writeNext(); });
        // Only the pause between two writes can be cut short here. With a request under way the
        // handler does nothing: the outcome is still judged and printed, then writeNext() sees the
        // interruption and ends, so no write is left without a row.
        s.setOnInterrupt([this] {
            if (m_wait.isActive()) {
                m_wait.stop();
                end();
            }
        });
        writeNext();
    }

  private:
    void writeNext() {
        Session& s = *m_session;
        // The one place where the loop stops normally, by interruption or after the last entry,
        // which is why next() comes back here even when nothing is left to send.
        if (s.interrupted() || m_next >= m_entries.size()) return end();
        const int position = int(m_next) + 1;
        const serials::SerialNumber serial = m_entries[m_next];
        // Both places marked %1 take the position, since entry and position are the same number
        // here.
        s.progress(Texts::tr("writing entry %1 of %2 to position %1 of %3")
                       .arg(position)
                       .arg(m_entries.size())
                       .arg(channelAt(m_channel, m_address)));
        // Started before the request, so the interval runs from the start of one write to the
        // start of the next and includes the time the reply takes.
        m_sinceWrite.start();
        const Request request = serials::toRequest(serials::writeStepRequest(
            std::uint8_t(m_address), std::uint8_t(m_channel), std::uint8_t(position), serial));
        // The lambda runs after this function has returned, so the position, the serial number and
        // the request are captured by value; the request is needed again to judge its own outcome.
        s.ask(request, [this, position, serial, request](const RequestEngine::Outcome& o) {
            judgeWrite(position, serial, m_session->judged(request, o), o);
        });
    }

    void judgeWrite(int position, const serials::SerialNumber& written, const Judged& j,
                    const RequestEngine::Outcome& o) {
        Session& s = *m_session;
        // Advanced before any of the returns below: next() and end() both read it, and without
        // this the same entry would be sent again. It also makes a failed entry count as sent.
        ++m_next;
        const QString entry = Texts::tr("entry %1 (position %1 of %2)")
                                  .arg(position)
                                  .arg(channelAt(m_channel, m_address));
        // The last two cells, "stored" and "result", are filled in by index below: 4 and 5. After
        // a failed request "stored" stays empty.
        Row row{QString::number(m_address),
                QString::number(m_channel),
                QString::number(position),
                serialText(written),
                QString(),
                QString()};
        // No usable reply: the row still goes out with the reason as its result. A fault moves on
        // to the next entry; silence ends the run.
        if (j.exit != ExitDone) {
            row[5] = j.exit == ExitNoAnswer ? QStringLiteral("no answer") : QStringLiteral("fault");
            s.row(row);
            s.error(j.exit, Texts::tr("%1 on %2: %3").arg(entry, s.portName(), j.problem));
            // A module that stopped answering would cost every later entry
            // its whole time-out.
            if (j.exit == ExitNoAnswer) return end();
            return next();
        }
        const std::optional<serials::WriteResult> result =
            serials::decodeWriteReply(bytesOf(o.reply.bytes), written, std::uint8_t(position));
        row[4] = serialText(result->stored);
        // The first case that fits names the result. A reply with both another position and
        // another serial number is therefore reported as "position differs", and "not identified"
        // is left for a write that failed with neither differing.
        if (result->success) {
            ++m_verified;
            row[5] = QStringLiteral("verified");
        } else if (result->positionDiffers) {
            row[5] = QStringLiteral("position differs");
            s.error(ExitFault, QStringLiteral("%1: the reply names position %2, not %3")
                                   .arg(entry)
                                   .arg(*result->position)
                                   .arg(position));
        } else if (result->storedDiffers) {
            // row[4] is what the module reports as stored and row[3] what was sent, so the message
            // quotes the same texts as the printed row.
            row[5] = QStringLiteral("stored differs");
            s.error(
                ExitFault,
                Texts::tr("%1: the module holds \"%2\", not \"%3\"").arg(entry, row[4], row[3]));
        } else {
            row[5] = QStringLiteral("not identified");
            s.error(ExitFault,
                    Texts::tr("%1: \"%2\" stored, but it is no serial number a sensor has")
                        .arg(entry, row[4]));
        }
        s.row(row);
        next();
    }

    // With an interval of 1000 ms, a reply after 300 ms leaves a wait of 700; one after 1200 ms
    // leaves none, and the next write starts at once. The lost time is not made up later. After
    // the last entry, or once interrupted, there is no wait, so the end is not delayed.
    void next() {
        const qint64 left = m_intervalMs - m_sinceWrite.elapsed();
        if (left > 0 && m_next < m_entries.size() && !m_session->interrupted())
            m_wait.start(int(left));
        else
            writeNext();
    }

    // Reached after the last entry, on interruption and when the module falls silent. If the third
    // of five entries gets no answer after two verified ones, the summary is "3 of 5 entries sent,
    // 2 verified".
    void end() {
        Session& s = *m_session;
        const QString done = Texts::tr("%1 of %2 entries sent, %3 verified")
                                 .arg(m_next)
                                 .arg(m_entries.size())
                                 .arg(m_verified);
        // An interruption that arrives during the last entry changes nothing, as all entries have
        // been sent: the run then ends as a complete one.
        if (s.interrupted() && m_next < m_entries.size()) return s.finishInterrupted(done);
        // A run in which each entry was verified gets no summary; the rows already say so.
        if (m_verified != m_entries.size()) s.note(done);
        s.finish();
    }

    Session* m_session = nullptr;
    int m_address, m_channel;
    QList<serials::SerialNumber> m_entries;
    int m_intervalMs;
    QString m_warning;
    // Index of the entry to send next and, once judgeWrite() has advanced it, the number of
    // entries sent so far.
    qsizetype m_next = 0;
    // Counts only replies that decoded as a success, so it can never exceed m_next.
    qsizetype m_verified = 0;
    QElapsedTimer m_sinceWrite;
    QTimer m_wait;
};

// Reads in the sensor at one position with a single request and prints one row, whether or not the
// module identified a sensor.
class ReadInJob : public Job {
  public:
    ReadInJob(int address, int channel, int position)
        : m_address(address), m_channel(channel), m_position(position) {}

    void start(Session& s) override {
        using T = Column::Type;
        s.setColumns({{QStringLiteral("address"), T::Number},
                      {QStringLiteral("channel"), T::Number},
                      {QStringLiteral("position"), T::Number},
                      {QStringLiteral("serial"), T::Text},
                      {QStringLiteral("identified"), T::Flag}});
        const QString where =
            Texts::tr("position %1 of %2").arg(m_position).arg(channelAt(m_channel, m_address));
        s.askWhole(
            serials::toRequest(serials::readInRequest(
                std::uint8_t(m_address), std::uint8_t(m_channel), std::uint8_t(m_position))),
            Texts::tr("read-in at %1").arg(where),
            [this, &s, where](const QByteArray& reply) {
                const std::optional<serials::ReadInResult> r =
                    serials::decodeReadInReply(bytesOf(reply));
                // The row comes first and carries "no" in its last column when nothing was
                // identified; the error after it adds the exit status and the text the module
                // sent.
                s.row({QString::number(m_address), QString::number(m_channel),
                       QString::number(m_position), serialText(r->serial), flagText(r->success)});
                if (!r->success)
                    s.error(ExitFault, Texts::tr("no sensor identified at %1: the module "
                                                 "sent \"%2\"")
                                           .arg(where, serialText(r->serial)));
                s.finish();
            },
            [&s](int) { s.finish(); });
    }

  private:
    int m_address, m_channel, m_position;
};

// The serial numbers of a file as the window imports it, each entry's
// eight parts read as the byte boxes read them; or what is wrong, and where.
std::optional<QList<serials::SerialNumber>> loadSerialFile(const QString& path, QString* error) {
    // The form with native separators is for messages only; the file is opened by `path` as given.
    const QString name = QDir::toNativeSeparators(path);
    QString why;
    const std::optional<QByteArray> bytes = settings::readRegularFile(path, kSerialFileBytes, &why);
    if (!bytes) {
        *error = Texts::tr("cannot read %1: %2").arg(name, why);
        return std::nullopt;
    }
    const serials::ImportResult import =
        serials::readImportFile(std::string_view(bytes->constData(), bytes->size()), {});
    // A count of 0 is a file the window imports but that gives nothing to write.
    if (import.count && *import.count <= 0) {
        *error = Texts::tr("%1 holds no serial numbers (its count is %2)")
                     .arg(name, QString::fromStdString(import.countItem));
        return std::nullopt;
    }
    // Tested after the count, so a file with a count of 0 gets the message above whatever the
    // import's own verdict on it is.
    if (!import) {
        *error = Texts::tr("%1: %2 %3")
                     .arg(name, QString::fromUtf8(serials::importFailureMessage),
                          QString::fromStdString(serials::importFailureDetail(import)));
        return std::nullopt;
    }
    QList<serials::SerialNumber> entries;
    // The first bad entry rejects the whole file. Since this runs before a job exists, no module
    // is left with half of a faulty list.
    for (int k = 0; k < *import.count; ++k) {
        const std::string& text = import.entries[std::size_t(k)].text;
        const std::vector<std::string> parts = serials::byteBoxTexts(text);
        const QString entry = Texts::tr("%1: entry %2 \"%3\"")
                                  .arg(name)
                                  .arg(k + 1)
                                  .arg(shown::field(QString::fromStdString(text)));
        // Too few parts are refused, but parts after the eighth are ignored: only the first eight
        // are copied into the boxes.
        if (parts.size() < 8) {
            *error = Texts::tr("%1 has fewer than eight bytes").arg(entry);
            return std::nullopt;
        }
        std::array<std::string, 8> boxes;
        std::copy(parts.begin(), parts.begin() + 8, boxes.begin());
        const serials::BoxBytes b = serials::bytesFromBoxes(boxes);
        // badBox counts from 0 and the message from 1: a badBox of 2 is reported as byte 3, with
        // the text found there.
        if (!b) {
            *error = Texts::tr("%1: byte %2 \"%3\" is no hexadecimal byte")
                         .arg(entry)
                         .arg(b.badBox + 1)
                         .arg(shown::field(QString::fromStdString(parts[b.badBox])));
            return std::nullopt;
        }
        entries << b.serial;
    }
    // Holds exactly as many entries as the file's count, in file order; that order decides the
    // position each one is written to.
    return entries;
}

} // namespace

// Checks what can be checked without the line and returns either a job or a one-line error with no
// job. Nothing is sent from here; requests begin with the job's start().
Prepared prepareSerials(const Invocation& inv, const Defaults& d) {
    const int address = d.module.address;
    const int channel = int(inv.number(QStringLiteral("CHANNEL")).value_or(1));
    switch (inv.command->id) {
    case CommandId::Search: {
        const int count = int(inv.number(QStringLiteral("count")).value_or(1));
        // The last channel is first + count - 1: 8 with a count of 3 ends at 10 and passes, 8 with
        // a count of 4 would end at 11 and is refused.
        if (channel + count - 1 > 10)
            return {nullptr, Texts::tr("channels %1 to %2: a module has channels 1 to 10")
                                 .arg(channel)
                                 .arg(channel + count - 1)};
        return {std::make_unique<SearchJob>(address, channel, count), {}};
    }
    case CommandId::SerialsRead:
        // `count` is dereferenced without a default, so the command line must have made sure it is
        // there. "save" may be missing: value() then gives an empty string, which means no file.
        return {std::make_unique<SerialsReadJob>(address, channel,
                                                 int(*inv.number(QStringLiteral("count"))),
                                                 inv.texts.value(QStringLiteral("save"))),
                {}};
    case CommandId::SerialsWrite: {
        QString error;
        const QString file = inv.texts.value(QStringLiteral("FILE"));
        std::optional<QList<serials::SerialNumber>> entries = loadSerialFile(file, &error);
        if (!entries) return {nullptr, error};
        // A module given a serial number whose check byte is wrong never
        // finds its sensor: such a file is written only when told so.
        std::vector<std::optional<serials::SerialNumber>> checked(entries->begin(), entries->end());
        const serials::EntryCheck check = serials::checkEntries(checked, 1, true);
        QString warning;
        // Repeated serial numbers only produce a warning, whereas a wrong check byte stops the
        // command unless "force" is given. The warning then travels with the job, which prints it
        // before the first write.
        if (!check.empty()) {
            warning = Texts::tr("%1: %2").arg(QDir::toNativeSeparators(file), checkText(check));
            if (!check.wrongCheckBytes.empty() && !inv.flags.contains(QStringLiteral("force")))
                return {nullptr, Texts::tr("%1; nothing written (--force writes them all the same)")
                                     .arg(warning)};
        }
        // The entries may be moved here because `checked` holds its own copies. A missing interval
        // becomes 0, which sends each entry as soon as the one before it has been judged.
        return {std::make_unique<SerialsWriteJob>(
                    address, channel, std::move(*entries),
                    int(inv.number(QStringLiteral("interval")).value_or(0)), warning),
                {}};
    }
    case CommandId::ReadIn:
        return {std::make_unique<ReadInJob>(address, channel,
                                            int(*inv.number(QStringLiteral("POSITION")))),
                {}};
    default:
        return {nullptr, QStringLiteral("no serial-number command")};
    }
}

} // namespace ctl
