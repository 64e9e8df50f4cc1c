/*
 * Writes a one-sheet .xlsx as a zip straight to disk while rows arrive. The small package parts
 * are stored uncompressed first; then the sheet's entry header is written with zero sizes, and a
 * second thread deflates sheet XML handed to it in buffers of about a megabyte. Cells are
 * formatted as XML with inline strings into a buffer, a row's cells are reordered by column when
 * it closes, and a full buffer is swapped for a spare one. finish() waits for the thread, patches
 * the sheet's CRC and sizes into its header, then adds styles.xml and the central directory. Calls
 * go open(), cells in ascending rows, then finish() or discard(); a failure removes the file.
 */
#include "common/xlsx_stream.h"

#include <QDateTime>
#include <QFile>

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace wb {
namespace {

// Sheet limits: a cell past either one sets a fault instead of being written.
constexpr int LAST_ROW = 1048576;
constexpr int LAST_COL = 16384;
// Longer texts are cut to this many UTF-16 units.
constexpr qsizetype LONGEST_TEXT = 32767;   // characters a cell holds
// closeRow ships the buffer once it holds this many bytes; buffers are sized a quarter above it so
// the row that crosses the line can still be added.
constexpr size_t CHUNK = size_t(1) << 20;   // rows handed to the compressing thread at a time
// Past this the 32-bit size and offset fields would wrap, so compress() and end() fail instead.
constexpr uint64_t ZIP_LIMIT = 0xFFFFFFFFu; // sizes and offsets of a zip without its 64-bit records

const char XML_HEAD[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
const char MAIN_NS[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char REL_NS[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::string contentTypes()
{
    return std::string(XML_HEAD) +
           "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Override PartName=\"/xl/workbook.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
           "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
           "<Override PartName=\"/xl/styles.xml\" "
           "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
           "</Types>";
}

std::string packageRels()
{
    return std::string(XML_HEAD) +
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
           "Target=\"xl/workbook.xml\"/></Relationships>";
}

std::string workbookRels()
{
    return std::string(XML_HEAD) +
           "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
           "Target=\"worksheets/sheet1.xml\"/>"
           "<Relationship Id=\"rId2\" "
           "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
           "Target=\"styles.xml\"/></Relationships>";
}

// Text for an attribute: markup characters escaped, control characters dropped.
std::string attribute(const QString &text)
{
    std::string out;
    // Works on UTF-8 bytes: bytes of multibyte characters are 0x80 and above once taken as
    // unsigned, so they pass through unchanged.
    for (const char c : text.toUtf8()) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            if (static_cast<unsigned char>(c) >= 0x20)
                out += c;
        }
    }
    return out;
}

// A sheet name as spreadsheet programs take it: at most 31 characters,
// none of []:*?/\ and not empty.
QString sheetNameOf(const QString &given)
{
    // Cut to 31 first, then each forbidden character replaced: "Q1/Q2" gives "Q1_Q2", and a name
    // of blanks gives "Sheet1".
    QString name = given.left(31);
    for (QChar &c : name) {
        if (QStringView(u"[]:*?/\\").contains(c) || c.unicode() < 0x20)
            c = u'_';
    }
    return name.trimmed().isEmpty() ? QStringLiteral("Sheet1") : name;
}

std::string workbookXml(const QString &sheetName)
{
    // One sheet, sheetId 1, reached by the r:id rId1 that workbookRels defines.
    return std::string(XML_HEAD) + "<workbook xmlns=\"" + MAIN_NS + "\" xmlns:r=\"" + REL_NS + "\">" +
           "<bookViews><workbookView/></bookViews><sheets><sheet name=\"" + attribute(sheetNameOf(sheetName)) +
           "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
}

std::string numberText(double v)
{
    char buf[32];
    // formatNumber writes at most 32 characters, the size of this buffer.
    return std::string(buf, XlsxStream::formatNumber(v, buf));
}

// The width the file holds for a width in characters: the characters of the
// default font's digit width (7 pixels) and 5 pixels of padding, in 256ths.
double fileWidth(double chars)
{
    // A width of zero or less gives 0.
    if (chars <= 0)
        return 0;
    const double digit = 7, padding = 5;
    // 10 characters give floor(70.5) + 5 = 75 pixels and 75 / 7 * 256 = 2742.86, floored to 2742 /
    // 256 = 10.7109375; below 1 character the padding is scaled too: 0.5 gives 6 pixels and 219 /
    // 256.
    const double pixels = chars < 1 ? std::floor(chars * (digit + padding) + 0.5)
                                    : std::floor(chars * digit + 0.5) + padding;
    return std::floor(pixels / digit * 256) / 256;
}

std::string sheetHead(const std::vector<std::pair<int, double>> &widths)
{
    std::string s = std::string(XML_HEAD) + "<worksheet xmlns=\"" + MAIN_NS + "\" xmlns:r=\"" + REL_NS + "\">" +
                    "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>";
    std::vector<std::pair<int, double>> cols;
    for (const auto &[col, width] : widths) {
        // Columns outside 1..LAST_COL are dropped.
        if (col >= 1 && col <= LAST_COL)
            cols.emplace_back(col, width);
    }
    // One <col> a column, in order; a column given twice takes its last width.
    std::stable_sort(cols.begin(), cols.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::string list;
    for (size_t i = 0; i < cols.size(); ++i) {
        // Widths {(3,10), (1,5), (3,12)} sort to (1,5), (3,10), (3,12) and give column 1 width 5
        // and column 3 width 12.
        if (i + 1 < cols.size() && cols[i + 1].first == cols[i].first)
            continue;
        list += "<col min=\"" + std::to_string(cols[i].first) + "\" max=\"" + std::to_string(cols[i].first) +
                "\" width=\"" + numberText(fileWidth(cols[i].second)) + "\" customWidth=\"1\"/>";
    }
    if (!list.empty())
        s += "<cols>" + list + "</cols>";
    return s + "<sheetData>";
}

// Appended by finish() after the last row.
const char SHEET_TAIL[] = "</sheetData><pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" "
                          "header=\"0.3\" footer=\"0.3\"/></worksheet>";

// Font i and cellXfs entry i correspond, so the index XlsxStream::format returns is the cell's s
// attribute; entry 0, the default font, is always present because open() seeds it.
std::string stylesXml(const std::vector<CellFont> &fonts)
{
    std::string s = std::string(XML_HEAD) + "<styleSheet xmlns=\"" + MAIN_NS + "\">";
    s += "<fonts count=\"" + std::to_string(fonts.size()) + "\">";
    for (const CellFont &f : fonts) {
        s += "<font>";
        if (f.bold)
            s += "<b/>";
        if (f.italic)
            s += "<i/>";
        s += "<sz val=\"" + numberText(f.size) + "\"/><name val=\"" + attribute(f.name) + "\"/><family val=\"2\"/></font>";
    }
    s += "</fonts>"
         "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
         "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
         "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
         "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
    s += "<cellXfs count=\"" + std::to_string(fonts.size()) + "\">";
    for (size_t i = 0; i < fonts.size(); ++i) {
        s += "<xf numFmtId=\"0\" fontId=\"" + std::to_string(i) + "\" fillId=\"0\" borderId=\"0\" xfId=\"0\"";
        // Only non-default entries ask for their font to be applied.
        s += i == 0 ? "/>" : " applyFont=\"1\"/>";
    }
    s += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
         "<dxfs count=\"0\"/><tableStyles count=\"0\"/></styleSheet>";
    return s;
}

void put16(std::string &s, uint32_t v)
{
    // Zip fields are little-endian; only the low 16 bits of v are written.
    s += char(v & 0xFF);
    s += char((v >> 8) & 0xFF);
}

void put32(std::string &s, uint32_t v)
{
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

QString systemError(int err) { return QString::fromLocal8Bit(std::strerror(err)).toUpper(); }

} // namespace

// The zip file: its entries, and the sheet's compression on a thread of its own.
struct XlsxStream::Zip {
    // method 0 is stored, 8 is deflate; packed is the compressed size, size the uncompressed one,
    // offset where the local header starts.
    struct Entry {
        std::string name;
        uint16_t method = 0;
        uint32_t crc = 0;
        uint64_t packed = 0, size = 0, offset = 0;
    };

    // offset is the file's write position, advanced by writeAll; the descriptor belongs to the Zip
    // and is closed by it.
    int fd = -1;
    QString path;
    uint64_t offset = 0;
    std::vector<Entry> entries;
    // One DOS time and date, set by open(), shared by every entry.
    uint16_t dosTime = 0, dosDate = 0;
    // Set only by a successful end(); otherwise the destructor removes the file.
    bool finished = false;

    // Shared with the compressing thread.
    std::thread thread;
    // m guards full, spare, ending, stopping, done and reason.
    std::mutex m;
    std::condition_variable cv;
    // full queues buffers with their used byte counts for compression; spare holds emptied buffers
    // to hand back.
    std::deque<std::pair<std::vector<char>, size_t>> full;
    std::vector<std::vector<char>> spare;
    bool ending = false, stopping = false, done = false;
    // Atomic so isFailed() can be read without the lock; fail() keeps only the first reason.
    std::atomic<bool> failed{false};
    QString reason;

    // The thread's own.
    z_stream z{};
    bool zReady = false;
    std::vector<unsigned char> out;

    ~Zip()
    {
        // The thread is stopped before deflateEnd so it no longer uses the stream.
        stop();
        if (zReady)
            deflateEnd(&z);
        if (fd >= 0)
            ::close(fd);
        if (!finished && !path.isEmpty())
            QFile::remove(path);
    }

    void fail(const QString &why)
    {
        std::lock_guard lock(m);
        if (!failed) {
            failed = true;
            reason = why;
        }
    }

    bool isFailed() const { return failed; }

    bool writeAll(const void *data, size_t size)
    {
        const char *p = static_cast<const char *>(data);
        while (size > 0) {
            // A write interrupted by a signal is retried and partial writes loop; a write of zero
            // bytes is reported as ENOSPC.
            const ssize_t n = ::write(fd, p, size);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                fail(systemError(n < 0 ? errno : ENOSPC));
                return false;
            }
            p += n;
            size -= size_t(n);
            offset += uint64_t(n);
        }
        return true;
    }

    std::string localHeader(const Entry &e) const
    {
        std::string h;
        put32(h, 0x04034b50);
        // The header is 30 bytes plus the name: signature, version, 22 bytes of shared fields,
        // extra length 0; the CRC sits at byte 14.
        put16(h, 20);   // version needed: deflate
        putEntryFields(h, e);
        put16(h, 0);
        return h + e.name;
    }

    // The fields the local header and the directory share: flags, method,
    // time, date, CRC, sizes and the name's length.
    void putEntryFields(std::string &h, const Entry &e) const
    {
        put16(h, 0);
        put16(h, e.method);
        put16(h, dosTime);
        put16(h, dosDate);
        put32(h, e.crc);
        put32(h, uint32_t(e.packed));
        put32(h, uint32_t(e.size));
        put16(h, uint32_t(e.name.size()));
    }

    // A small part, stored as it is.
    bool stored(const std::string &name, const std::string &data)
    {
        Entry e;
        e.name = name;
        // The CRC covers all of the stored data.
        e.crc = uint32_t(crc32(0, reinterpret_cast<const Bytef *>(data.data()), uInt(data.size())));
        e.packed = e.size = data.size();
        e.offset = offset;
        const std::string h = localHeader(e);
        if (!writeAll(h.data(), h.size()) || !writeAll(data.data(), data.size()))
            return false;
        entries.push_back(e);
        return true;
    }

    // Starts the sheet's entry (its sizes written once known) and its thread.
    bool startSheet()
    {
        Entry e;
        e.name = "xl/worksheets/sheet1.xml";
        // CRC and sizes stay 0 in this header until end() patches them.
        e.method = 8;
        e.offset = offset;
        const std::string h = localHeader(e);
        if (!writeAll(h.data(), h.size()))
            return false;
        entries.push_back(e);
        // Negative window bits give raw deflate, the form a zip entry holds; level 1 is the
        // fastest.
        if (deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            fail(QStringLiteral("THE COMPRESSION CANNOT START"));
            return false;
        }
        zReady = true;
        // Output buffer of 256 KiB that deflate fills and compress() writes out.
        out.resize(size_t(1) << 18);
        // Two spares besides the writer's own buffer let rows be formatted while another buffer is
        // compressed; hand() blocks when neither is free.
        for (int i = 0; i < 2; ++i)
            spare.emplace_back(CHUNK + (CHUNK >> 2));
        // From here until the thread is joined only the thread writes to fd and offset.
        thread = std::thread([this] { compressAll(); });
        return true;
    }

    void compressAll()
    {
        // The sheet entry is last in entries; its CRC and sizes accumulate here and end() reads
        // them after the join.
        Entry &e = entries.back();
        for (;;) {
            std::pair<std::vector<char>, size_t> chunk;
            bool last = false;
            {
                std::unique_lock lock(m);
                // stopping wins over queued chunks: the loop breaks and done is set below.
                cv.wait(lock, [&] { return stopping || !full.empty() || ending; });
                if (stopping)
                    break;
                if (!full.empty()) {
                    chunk = std::move(full.front());
                    full.pop_front();
                    // last once ending is set and this was the final queued chunk; with ending set
                    // and nothing queued the else branch ends the stream.
                    last = ending && full.empty();
                } else {
                    last = true;
                }
            }
            // After a failure chunks are still taken and returned, so hand() never waits for a
            // buffer that does not come back.
            if (!isFailed() && chunk.second > 0)
                compress(e, chunk.first.data(), chunk.second, Z_NO_FLUSH);
            if (last && !isFailed())
                compress(e, nullptr, 0, Z_FINISH);
            {
                std::lock_guard lock(m);
                // The buffer goes back to spare whether or not it was compressed.
                if (!chunk.first.empty())
                    spare.push_back(std::move(chunk.first));
                if (last)
                    done = true;
            }
            cv.notify_all();
            if (last)
                return;
        }
        std::lock_guard lock(m);
        done = true;
        cv.notify_all();
    }

    void compress(Entry &e, const char *data, size_t size, int flush)
    {
        if (size > 0) {
            // The CRC and uncompressed size cover the raw XML; going past ZIP_LIMIT stops with a
            // failure before anything more is deflated.
            e.crc = uint32_t(crc32(e.crc, reinterpret_cast<const Bytef *>(data), uInt(size)));
            e.size += size;
            if (e.size > ZIP_LIMIT) {
                fail(QStringLiteral("THE SHEET WOULD BE LARGER THAN 4 GB"));
                return;
            }
        }
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
        z.avail_in = uInt(size);
        for (;;) {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            const int rc = deflate(&z, flush);
            const size_t have = out.size() - z.avail_out;
            if (rc == Z_STREAM_ERROR) {
                fail(QStringLiteral("THE COMPRESSION FAILED"));
                return;
            }
            if (have > 0) {
                e.packed += have;
                if (!writeAll(out.data(), have))
                    return;
            }
            // Without flush, output space left over means deflate took all the input; with
            // Z_FINISH the loop runs until the stream ends.
            if (flush == Z_FINISH ? rc == Z_STREAM_END : z.avail_out != 0)
                return;
        }
    }

    // Hands a chunk of rows over and gives back an empty buffer to fill.
    std::vector<char> hand(std::vector<char> &&chunk, size_t used, bool last)
    {
        // With last no buffer comes back; otherwise it waits for a spare or for the thread to end,
        // and an empty result means the thread has ended.
        std::unique_lock lock(m);
        full.emplace_back(std::move(chunk), used);
        if (last)
            ending = true;
        cv.notify_all();
        if (last)
            return {};
        cv.wait(lock, [&] { return !spare.empty() || done; });
        if (spare.empty())
            return {};
        std::vector<char> next = std::move(spare.back());
        spare.pop_back();
        return next;
    }

    void stop()
    {
        // Nothing to do when the thread never started or was already joined.
        if (!thread.joinable())
            return;
        {
            std::lock_guard lock(m);
            stopping = true;
        }
        cv.notify_all();
        thread.join();
    }

    // After the sheet: its sizes in its header, the last parts and the directory.
    bool end(const std::string &styles)
    {
        const Entry &sheet = entries.back();
        std::string sizes;
        // Patched at offset + 14, after signature, version, flags, method, time and date: CRC,
        // compressed and uncompressed size.
        put32(sizes, sheet.crc);
        put32(sizes, uint32_t(sheet.packed));
        put32(sizes, uint32_t(sheet.size));
        if (::pwrite(fd, sizes.data(), sizes.size(), off_t(sheet.offset + 14)) != ssize_t(sizes.size())) {
            fail(systemError(errno));
            return false;
        }
        if (!stored("xl/styles.xml", styles))
            return false;
        const uint64_t directory = offset;
        std::string d;
        // Each directory record: signature, versions made by and needed, the shared fields, then
        // extra, comment, disk, internal and external attributes all 0, and the local header's
        // offset.
        for (const Entry &e : entries) {
            put32(d, 0x02014b50);
            put16(d, 20);
            put16(d, 20);
            putEntryFields(d, e);
            put16(d, 0);
            put16(d, 0);
            put16(d, 0);
            put16(d, 0);
            put32(d, 0);
            put32(d, uint32_t(e.offset));
            d += e.name;
        }
        // Measured before the end record is appended, so it covers only the records.
        const uint32_t dirSize = uint32_t(d.size());
        // End record: disks 0, the entry count twice, the directory's size and offset, no comment.
        put32(d, 0x06054b50);
        put16(d, 0);
        put16(d, 0);
        put16(d, uint32_t(entries.size()));
        put16(d, uint32_t(entries.size()));
        put32(d, dirSize);
        put32(d, uint32_t(directory));
        put16(d, 0);
        // The whole file must stay within the 32-bit fields.
        if (directory + d.size() > ZIP_LIMIT) {
            fail(QStringLiteral("THE WORKBOOK WOULD BE LARGER THAN 4 GB"));
            return false;
        }
        if (!writeAll(d.data(), d.size()))
            return false;
        // A failing close is reported like a failing write; either way the descriptor is not used
        // again.
        if (::close(fd) != 0) {
            fd = -1;
            fail(systemError(errno));
            return false;
        }
        fd = -1;
        finished = true;
        return true;
    }
};

XlsxStream::XlsxStream() = default;

XlsxStream::~XlsxStream() = default;

bool XlsxStream::open(const QString &path, const QString &sheetName, const CellFont &defaultFont,
                      const std::vector<std::pair<int, double>> &columnWidths)
{
    // Each open starts a fresh Zip.
    m_zip = std::make_unique<Zip>();
    Zip &z = *m_zip;
    // The default font is format 0.
    m_fonts = {defaultFont};
    const QByteArray name = QFile::encodeName(path);
    // O_EXCL never overwrites a file already at the path; open then fails with EEXIST.
    z.fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (z.fd < 0) {
        z.fail(systemError(errno));
        return false;
    }
    z.path = path;
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    // DOS time has two-second resolution: 14:30:46 puts 14 in bits 11 to 15, 30 in bits 5 to 10
    // and 23 in the low bits.
    z.dosTime = uint16_t((t.hour() << 11) | (t.minute() << 5) | (t.second() / 2));
    // The DOS year holds 1980 to 2107 in 7 bits, so other years are clamped.
    z.dosDate = uint16_t(((std::clamp(d.year(), 1980, 2107) - 1980) << 9) | (d.month() << 5) | d.day());
    // The sheet's entry comes after these parts, so its header can be patched later and end()
    // finds it last before styles.xml is added.
    if (!z.stored("[Content_Types].xml", contentTypes()) || !z.stored("_rels/.rels", packageRels()) ||
        !z.stored("xl/workbook.xml", workbookXml(sheetName)) ||
        !z.stored("xl/_rels/workbook.xml.rels", workbookRels()) || !z.startSheet())
        return false;
    const std::string head = sheetHead(columnWidths);
    // The sheet head is the first content of the first buffer.
    m_buf.resize(CHUNK + (CHUNK >> 2));
    std::memcpy(room(head.size()), head.data(), head.size());
    m_used += head.size();
    return true;
}

// False before open, after a cell fault, or after any failure of the zip or its thread.
bool XlsxStream::ok() const { return m_zip && m_fault.isEmpty() && !m_zip->isFailed(); }

QString XlsxStream::error() const
{
    // A fault of the caller's cells comes before the zip's reason, which is read under the lock
    // because the thread may set it.
    if (!m_fault.isEmpty())
        return m_fault;
    if (!m_zip)
        return QStringLiteral("NOT OPEN");
    std::lock_guard lock(m_zip->m);
    return m_zip->reason;
}

int XlsxStream::format(const CellFont &font)
{
    // A linear search; a new font gets the next index, and stylesXml writes them all at finish.
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        if (m_fonts[i] == font)
            return int(i);
    }
    m_fonts.push_back(font);
    return int(m_fonts.size() - 1);
}

size_t XlsxStream::formatNumber(double value, char *out)
{
    // Both zeros give "0", so -0 never reaches the file.
    if (value == 0) {   // and -0
        *out = '0';
        return 1;
    }
    // Whole numbers a double holds exactly: digits only.
    if (std::abs(value) < 9007199254740992.0 && value == std::trunc(value))
        return size_t(std::to_chars(out, out + 32, int64_t(value)).ptr - out);
    return size_t(std::to_chars(out, out + 32, value).ptr - out);
}

char *XlsxStream::room(size_t bytes)
{
    // Grows to at least double; m_used is not advanced here, and a later room() call may move the
    // pointers.
    if (m_used + bytes > m_buf.size())
        m_buf.resize(std::max(m_buf.size() * 2, m_used + bytes));
    return m_buf.data() + m_used;
}

bool XlsxStream::startCell(int row, int col)
{
    if (!m_zip || !m_fault.isEmpty() || m_buf.empty())
        return false;
    // Same row: a column at or left of the last one marks the row for sorting in closeRow.
    if (row == m_row && col >= 1 && col <= LAST_COL) {
        if (col <= m_lastCol)
            m_sorted = false;
        else
            m_lastCol = col;
        return true;
    }
    if (row < 1 || col < 1)
        return false;
    if (row > LAST_ROW || col > LAST_COL) {
        m_fault = row > LAST_ROW ? QStringLiteral("ROW %1 IS PAST THE LAST ROW OF A SHEET (%2)").arg(row).arg(LAST_ROW)
                                 : QStringLiteral("COLUMN %1 IS PAST THE LAST COLUMN OF A SHEET (%2)").arg(col).arg(LAST_COL);
        return false;
    }
    // Rows must ascend: the first earlier row is a fault, and the stream writes nothing more.
    if (row < m_row) {
        m_fault = QStringLiteral("ROW %1 WRITTEN AFTER ROW %2").arg(row).arg(m_row);
        return false;
    }
    closeRow();
    if (m_buf.empty())
        return false;   // the compressing thread stopped
    m_row = row;
    m_rowLen = size_t(std::to_chars(m_rowDigits, m_rowDigits + sizeof m_rowDigits, row).ptr - m_rowDigits);
    char *p = room(32);
    std::memcpy(p, "<row r=\"", 8);
    p += 8;
    std::memcpy(p, m_rowDigits, m_rowLen);
    p += m_rowLen;
    *p++ = '"';
    *p++ = '>';
    m_used = size_t(p - m_buf.data());
    // Where this row's cells begin; closeRow rewrites from here when sorting.
    m_rowCells = m_used;
    m_cells.clear();
    m_lastCol = col;
    m_sorted = true;
    return true;
}

void XlsxStream::cellHead(char *&p, int col, int format)
{
    std::memcpy(p, "<c r=\"", 6);
    p += 6;
    char letters[4];
    int n = 0;
    // Column letters in base 26 without a zero: column 28 gives "AB", 16384 gives the three
    // letters of the last column.
    for (int c = col; c > 0; c = (c - 1) / 26)
        letters[n++] = char('A' + (c - 1) % 26);
    while (n > 0)
        *p++ = letters[--n];
    std::memcpy(p, m_rowDigits, m_rowLen);
    p += m_rowLen;
    std::memcpy(p, "\" s=\"", 5);
    p += 5;
    p = std::to_chars(p, p + 12, format).ptr;
    *p++ = '"';
}

void XlsxStream::endCell(int col, size_t start)
{
    // Column and byte span of the cell, for closeRow's reordering.
    m_cells.emplace_back(col, std::pair{start, m_used - start});
}

void XlsxStream::number(int row, int col, double value, int format)
{
    if (!std::isfinite(value)) {   // no sheet holds these: the cell stays empty
        blank(row, col, format);
        return;
    }
    if (!startCell(row, col))
        return;
    const size_t start = m_used;
    // 96 bytes cover the cell head, tags and the at most 32 characters of the number.
    char *p = room(96);
    cellHead(p, col, format);
    std::memcpy(p, "><v>", 4);
    p += 4;
    p += formatNumber(value, p);
    std::memcpy(p, "</v></c>", 8);
    p += 8;
    m_used = size_t(p - m_buf.data());
    endCell(col, start);
}

void XlsxStream::blank(int row, int col, int format)
{
    if (!startCell(row, col))
        return;
    const size_t start = m_used;
    char *p = room(64);
    cellHead(p, col, format);
    *p++ = '/';
    *p++ = '>';
    m_used = size_t(p - m_buf.data());
    endCell(col, start);
}

namespace {

bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

bool isHex(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); }

char *escaped(char *p, unsigned code)
{
    static const char hex[] = "0123456789ABCDEF";
    std::memcpy(p, "_x", 2);
    p[2] = hex[(code >> 12) & 0xF];
    p[3] = hex[(code >> 8) & 0xF];
    p[4] = hex[(code >> 4) & 0xF];
    p[5] = hex[code & 0xF];
    p[6] = '_';
    return p + 7;
}

} // namespace

void XlsxStream::text(int row, int col, QStringView text, int format)
{
    if (text.isEmpty()) {
        blank(row, col, format);
        return;
    }
    if (!startCell(row, col))
        return;
    if (text.size() > LONGEST_TEXT)
        text = text.left(LONGEST_TEXT);
    const size_t start = m_used;
    const size_t n = size_t(text.size());
    // Each UTF-16 unit takes at most 7 bytes, the length of an _xHHHH_ escape; a surrogate pair
    // gives 4 bytes for two units.
    char *p = room(96 + 7 * n);
    cellHead(p, col, format);
    const char16_t *s = reinterpret_cast<const char16_t *>(text.data());
    // Leading or trailing whitespace needs xml:space="preserve" to be kept.
    if (isSpace(s[0]) || isSpace(s[n - 1])) {
        static const char open[] = " t=\"inlineStr\"><is><t xml:space=\"preserve\">";
        std::memcpy(p, open, sizeof open - 1);
        p += sizeof open - 1;
    } else {
        static const char open[] = " t=\"inlineStr\"><is><t>";
        std::memcpy(p, open, sizeof open - 1);
        p += sizeof open - 1;
    }
    for (size_t i = 0; i < n; ++i) {
        const char16_t c = s[i];
        if (c < 0x80) {
            switch (c) {
            case u'&': std::memcpy(p, "&amp;", 5); p += 5; break;
            case u'<': std::memcpy(p, "&lt;", 4); p += 4; break;
            case u'>': std::memcpy(p, "&gt;", 4); p += 4; break;
            case u'"': std::memcpy(p, "&quot;", 6); p += 6; break;
            case u'_':
                // "_x0041_" would be read as the escape of a character.
                if (i + 6 < n && s[i + 1] == u'x' && isHex(s[i + 2]) && isHex(s[i + 3]) && isHex(s[i + 4]) &&
                    isHex(s[i + 5]) && s[i + 6] == u'_')
                    p = escaped(p, u'_');
                else
                    *p++ = '_';
                break;
            case u'\t':
            case u'\n':
                *p++ = char(c);
                break;
            default:
                if (c < 0x20)
                    p = escaped(p, c);   // as spreadsheet programs write them; \r too, or it reads as \n
                else
                    *p++ = char(c);
            }
        } else if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            // D83D followed by DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600, written as
            // four bytes.
            const char32_t u = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(s[i + 1]) - 0xDC00);
            ++i;
            *p++ = char(0xF0 | (u >> 18));
            *p++ = char(0x80 | ((u >> 12) & 0x3F));
            *p++ = char(0x80 | ((u >> 6) & 0x3F));
            *p++ = char(0x80 | (u & 0x3F));
        } else {
            // A lone surrogate, or one of the two codes XML has no place for: the replacement character.
            const char16_t u = (c >= 0xD800 && c <= 0xDFFF) || c >= 0xFFFE ? char16_t(0xFFFD) : c;
            *p++ = char(0xE0 | (u >> 12));
            *p++ = char(0x80 | ((u >> 6) & 0x3F));
            *p++ = char(0x80 | (u & 0x3F));
        }
    }
    static const char close[] = "</t></is></c>";
    std::memcpy(p, close, sizeof close - 1);
    p += sizeof close - 1;
    m_used = size_t(p - m_buf.data());
    endCell(col, start);
}

void XlsxStream::closeRow()
{
    if (m_row == 0 || m_buf.empty())
        return;
    if (!m_sorted) {
        // Cells put in by column; of a cell written twice the last stays.
        std::stable_sort(m_cells.begin(), m_cells.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        std::vector<char> row;
        for (size_t i = 0; i < m_cells.size(); ++i) {
            if (i + 1 < m_cells.size() && m_cells[i + 1].first == m_cells[i].first)
                continue;
            const auto [start, size] = m_cells[i].second;
            row.insert(row.end(), m_buf.begin() + qsizetype(start), m_buf.begin() + qsizetype(start + size));
        }
        // The kept cells are never longer than the row's original span, so copying them back fits.
        std::memcpy(m_buf.data() + m_rowCells, row.data(), row.size());
        m_used = m_rowCells + row.size();
        m_sorted = true;
    }
    m_cells.clear();
    std::memcpy(room(6), "</row>", 6);
    m_used += 6;
    // Ships once the buffer reaches CHUNK, so rows are never split between buffers.
    if (m_used >= CHUNK)
        ship(false);
}

void XlsxStream::ship(bool last)
{
    if (!last && m_zip->isFailed()) {
        // Nothing more goes to the file; the rows already formatted are dropped.
        m_used = 0;
        return;
    }
    // The filled buffer moves to the thread and a spare one comes back.
    std::vector<char> next = m_zip->hand(std::move(m_buf), m_used, last);
    m_used = 0;
    m_buf = std::move(next);
    if (!last && m_buf.empty() && !m_zip->isFailed())
        m_zip->fail(QStringLiteral("THE COMPRESSION STOPPED"));
    // A returned spare smaller than the usual size, or none at all, is brought back up to it.
    if (!last && m_buf.size() < CHUNK + (CHUNK >> 2))
        m_buf.resize(CHUNK + (CHUNK >> 2));
}

bool XlsxStream::finish(const std::function<bool()> &goOn, bool *stopped)
{
    *stopped = false;
    if (!m_zip)
        return false;
    Zip &z = *m_zip;
    // A second finish after success changes nothing.
    if (z.finished)
        return true;
    if (!m_buf.empty() && m_fault.isEmpty()) {
        closeRow();
        m_row = 0;
        std::memcpy(room(sizeof SHEET_TAIL - 1), SHEET_TAIL, sizeof SHEET_TAIL - 1);
        m_used += sizeof SHEET_TAIL - 1;
    }
    // A thread that is not joinable means open() stopped before startSheet or the stream was
    // discarded.
    if (!m_fault.isEmpty() || m_buf.empty() || !z.thread.joinable()) {
        discard();
        return false;
    }
    ship(true);
    // Asked at least once, however quick the end.
    for (;;) {
        bool ended;
        {
            std::lock_guard lock(z.m);
            // done is read before goOn is asked, so even a thread already finished leaves one
            // chance to stop.
            ended = z.done;
        }
        if (goOn && !goOn()) {
            *stopped = true;
            discard();
            return false;
        }
        if (ended)
            break;
        std::unique_lock lock(z.m);
        // Waits up to 5 ms, so goOn is asked often enough for the windows to keep painting.
        z.cv.wait_for(lock, std::chrono::milliseconds(5), [&] { return z.done; });
    }
    z.thread.join();
    // styles.xml is written only here, once every font used by the cells is known.
    if (z.isFailed() || !z.end(stylesXml(m_fonts))) {
        discard();
        return false;
    }
    return true;
}

void XlsxStream::discard()
{
    if (!m_zip)
        return;
    // Stops the thread before closing and removing the file; with the buffer emptied, later cells
    // and finish() are refused.
    m_zip->stop();
    if (m_zip->fd >= 0) {
        ::close(m_zip->fd);
        m_zip->fd = -1;
    }
    if (!m_zip->path.isEmpty())
        QFile::remove(m_zip->path);
    m_zip->finished = false;
    m_zip->path.clear();
    m_buf.clear();
    m_buf.shrink_to_fit();
    m_used = 0;
}

} // namespace wb
