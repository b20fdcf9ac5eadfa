/*
 * Encodes a QImage as a single-frame GIF89a without any library support. MakePalette groups pixels
 * into 15-bit colour bins and keeps the average colour of the 256 fullest bins. Palette::Index
 * maps each pixel to its nearest palette entry and caches the answer per bin. Compress turns the
 * index stream into variable-width LZW codes through BitWriter, and WriteGif wraps the codes in
 * the header, colour table and data sub-blocks.
 */
#include "GifWriter.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <vector>

namespace kv::pictures {
namespace {

// Colours are counted in bins of 5 bits per channel; the most used bins make the palette.
int Bin(QRgb c) {
    // Example: (255, 0, 8) keeps 31, 0 and 1 and gives 31 << 10 | 0 | 1 = 31745, so 32768 bins in
    // all.
    return (qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | (qBlue(c) >> 3);
}

// The first colour looked up in a bin decides the index for every later colour in that bin. The
// search uses a squared distance weighted 3, 4, 2 for red, green and blue.
struct Palette {
    std::vector<QRgb> colours;
    std::vector<int> indexOfBin = std::vector<int>(1 << 15, -1);

    int Index(QRgb c) {
        int& index = indexOfBin[Bin(c)];
        if (index >= 0) return index;
        long best = -1;
        for (size_t i = 0; i < colours.size(); ++i) {
            const long dr = qRed(c) - qRed(colours[i]), dg = qGreen(c) - qGreen(colours[i]),
                       db = qBlue(c) - qBlue(colours[i]);
            const long distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
            if (best < 0 || distance < best) {
                best = distance;
                index = static_cast<int>(i);
            }
        }
        return index;
    }
};

// Each bin's sums give its average colour. With more than 256 used bins, the rarest are dropped,
// and their pixels later map to the nearest kept average. The order among bins of equal count is
// not fixed.
Palette MakePalette(const QImage& image) {
    struct Sum {
        long r = 0, g = 0, b = 0, n = 0;
    };
    std::vector<Sum> sums(1 << 15);
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            Sum& s = sums[Bin(line[x])];
            s.r += qRed(line[x]);
            s.g += qGreen(line[x]);
            s.b += qBlue(line[x]);
            ++s.n;
        }
    }
    std::vector<int> bins;
    for (int i = 0; i < (1 << 15); ++i)
        if (sums[i].n) bins.push_back(i);
    std::sort(bins.begin(), bins.end(), [&sums](int a, int b) { return sums[a].n > sums[b].n; });
    if (bins.size() > 256) bins.resize(256);
    Palette palette;
    for (int bin : bins) {
        const Sum& s = sums[bin];
        palette.colours.push_back(qRgb(static_cast<int>(s.r / s.n), static_cast<int>(s.g / s.n),
                                       static_cast<int>(s.b / s.n)));
    }
    return palette;
}

// Packs codes least significant bit first, as the GIF format stores them. Because fewer than 8
// bits wait between calls and codes are at most 12 bits wide, the 32-bit accumulator never
// overflows.
class BitWriter {
  public:
    void Write(int code, int bits) {
        accumulator_ |= static_cast<quint32>(code) << count_;
        count_ += bits;
        while (count_ >= 8) {
            bytes.push_back(static_cast<char>(accumulator_ & 0xFF));
            accumulator_ >>= 8;
            count_ -= 8;
        }
    }
    void Flush() {
        if (count_ > 0) bytes.push_back(static_cast<char>(accumulator_ & 0xFF));
        accumulator_ = 0;
        count_ = 0;
    }
    QByteArray bytes;

  private:
    quint32 accumulator_ = 0;
    int count_ = 0;
};

// LZW with a minimum code size of 8: code 256 clears the table and 257 ends the data. next maps a
// code and the following byte to an extended code, with -1 meaning none yet. The width grows by
// one bit once maxCode reaches 1 << codeSize, for example to 10 bits at code 512.
QByteArray Compress(const std::vector<quint8>& pixels) {
    constexpr int kMinCodeSize = 8;
    constexpr int kClear = 1 << kMinCodeSize;
    std::vector<qint16> next(4096 * 256, -1);  // code followed by a byte -> code
    BitWriter out;
    int codeSize = kMinCodeSize + 1;
    int maxCode = kClear + 1;
    out.Write(kClear, codeSize);
    int current = -1;
    for (const quint8 value : pixels) {
        if (current < 0) {
            current = value;
        } else if (next[current * 256 + value] >= 0) {
            current = next[current * 256 + value];
        } else {
            out.Write(current, codeSize);
            next[current * 256 + value] = static_cast<qint16>(++maxCode);
            if (maxCode >= (1 << codeSize)) ++codeSize;
            // At 4095 the table is full, so a clear code is written at the current width and the
            // table, width and code counter start over.
            if (maxCode == 4095) {
                out.Write(kClear, codeSize);
                std::fill(next.begin(), next.end(), -1);
                codeSize = kMinCodeSize + 1;
                maxCode = kClear + 1;
            }
            current = value;
        }
    }
    // Flushes the pending string, then writes a clear and the end code at 9 bits, the width that
    // follows a clear.
    out.Write(current, codeSize);
    out.Write(kClear, codeSize);
    out.Write(kClear + 1, kMinCodeSize + 1);
    out.Flush();
    return out.bytes;
}

void Put16(QByteArray& out, int value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

}  // namespace

bool WriteGif(const QImage& source, const QString& path) {
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    Palette palette = MakePalette(image);
    std::vector<quint8> pixels;
    pixels.reserve(static_cast<size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            pixels.push_back(static_cast<quint8>(palette.Index(line[x])));
    }
    QByteArray gif("GIF89a");
    Put16(gif, image.width());
    Put16(gif, image.height());
    gif.append(static_cast<char>(0xF7));  // global table of 256 colours
    gif.append('\0');
    gif.append('\0');
    for (int i = 0; i < 256; ++i) {
        // Unused entries of the fixed 256-entry table are written as black.
        const QRgb c = i < static_cast<int>(palette.colours.size()) ? palette.colours[i] : 0;
        gif.append(static_cast<char>(qRed(c)));
        gif.append(static_cast<char>(qGreen(c)));
        gif.append(static_cast<char>(qBlue(c)));
    }
    gif.append(',');
    Put16(gif, 0);
    Put16(gif, 0);
    Put16(gif, image.width());
    Put16(gif, image.height());
    gif.append('\0');
    // Minimum LZW code size, matching kMinCodeSize in Compress.
    gif.append(static_cast<char>(8));
    const QByteArray data = Compress(pixels);
    // The image data goes out in sub-blocks of at most 255 bytes, each after its length byte; the
    // zero byte after them ends the data and ';' ends the file.
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        gif.append(static_cast<char>(block.size()));
        gif.append(block);
    }
    gif.append('\0');
    gif.append(';');
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(gif) == gif.size();
}

}  // namespace kv::pictures
