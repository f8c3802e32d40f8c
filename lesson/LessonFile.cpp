/*
 * Turns a lesson into the bytes of one file and back. encodeLessonFile writes a magic, a version
 * and three chunks, each after its length: the record as JSON, the picture and the background as
 * PNG. decodeLessonFile takes them apart in the same order and checks framing, JSON, field ranges,
 * agreement between fields and then the images, each step relying on the ones before. visitRecord
 * names the record's fields once; run with Writer it fills a JSON object, run with Reader it fills
 * a record from one. The result is gathered in a local and handed over only when the checks have
 * passed.
 */
#include "lesson/LessonFile.h"

#include "geometry/ExteriorAngles.h"
#include "render/DrawingSurface.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace ui {

namespace {

// Largest chunks the decoder takes: 1,048,576 bytes for the record and, below, 33,554,432 for each
// image. A record that grows by new fields has to stay under the first, or its file can no longer
// be read.
constexpr qsizetype kMaxRecordBytes = qsizetype{1} << 20;
constexpr qsizetype kMaxPngBytes = qsizetype{32} << 20;
// Bound on both sides of zero. It lies far inside the range of a float, so narrowing a coordinate
// read from a file cannot overflow.
constexpr double kMaxCoordinate = 1.0e7;

// One description of the record's fields serves writing and reading, so that the two cannot drift
// apart. A visitor sees every field with its name and, for reading, its allowed range.
class Visitor {
public:
    virtual ~Visitor() = default;
    virtual void number(const char* name, double& value, double low, double high) = 0;
    virtual void integer(const char* name, qint64& value, qint64 low, qint64 high) = 0;
    virtual void boolean(const char* name, bool& value) = 0;
    virtual void text(const char* name, QString& value, int maxLength) = 0;
    // inside runs with the named object as the current one, so the same field name may be used
    // again in another object. Reader does not run it when the object is missing.
    virtual void object(const char* name, const std::function<void()>& inside) = 0;
    // element is called with 0 to count - 1, each time inside a JSON object of its own, which is
    // why even a bare flag in a list needs a name.
    virtual void list(const char* name, int count, const std::function<void(int)>& element) = 0;
    // A field later versions of the program added: a file without it keeps the value as it is.
    virtual void optionalBoolean(const char* name, bool& value) = 0;

    void coordinate(const char* name, double& value) { number(name, value, -kMaxCoordinate, kMaxCoordinate); }
    void coordinate(const char* name, float& value) {
        // number takes a double&, so a float goes through a wider local. If reading fails the
        // local still holds the old value and the write back changes nothing.
        double wide = value;
        coordinate(name, wide);
        value = static_cast<float>(wide);
    }
    template <typename Int>
    void whole(const char* name, Int& value, qint64 low, qint64 high) {
        // Widened, visited and narrowed like the float above. The cast back loses nothing only
        // while low and high lie within Int, which the caller has to see to.
        qint64 wide = value;
        integer(name, wide, low, high);
        value = static_cast<Int>(wide);
    }
    template <std::size_t N>
    void booleans(const char* name, std::array<bool, N>& values) {
        // The values true, false are stored as a list of two objects, the first with "on" true and
        // the second with "on" false.
        list(name, static_cast<int>(N), [&](int i) { boolean("on", values[static_cast<std::size_t>(i)]); });
    }
};

void visitLine(Visitor& v, LineState& line) {
    v.coordinate("x1", line.x1);
    v.coordinate("y1", line.y1);
    v.coordinate("x2", line.x2);
    v.coordinate("y2", line.y2);
    // The bound lets all 32 bits of a colour through. It is above the largest 32-bit signed
    // number, which is one reason integer works on qint64.
    v.whole("color", line.color, 0, 0xFFFFFFFF);
    v.whole("width", line.width, 0, 100);
    v.boolean("visible", line.visible);
}

// maxLength is counted in UTF-16 units and differs by use: visitRecord passes 4 for a vertex
// letter and 100 for the name.
void visitLabel(Visitor& v, LabelState& label, int maxLength) {
    v.coordinate("left", label.left);
    v.coordinate("top", label.top);
    v.boolean("visible", label.visible);
    v.text("caption", label.caption, maxLength);
}

void visitFigure(Visitor& v, geometry::FigureState& f) {
    using geometry::kRowCount;
    // disagreement later uses VertexCount as an index, so this range is what keeps it inside the
    // tables.
    v.whole("VertexCount", f.VertexCount, geometry::kMinVertexCount, geometry::kMaxVertexCount);
    // The rows go through in full whatever VertexCount is, so the list has one fixed length and
    // the rows past the polygon are kept as well.
    v.list("vertices", kRowCount, [&](int i) {
        v.coordinate("x", f.VertexX[static_cast<std::size_t>(i)]);
        v.coordinate("y", f.VertexY[static_cast<std::size_t>(i)]);
        v.number("ForwardAngle", f.ForwardAngle[static_cast<std::size_t>(i)], -720, 720);
        v.number("BackwardAngle", f.BackwardAngle[static_cast<std::size_t>(i)], -720, 720);
        geometry::AngleFigureRow& figure = f.AngleFigure[static_cast<std::size_t>(i)];
        for (auto [name, point] : {std::pair{"Apex", &figure.Apex}, std::pair{"SideEnd", &figure.SideEnd},
                                   std::pair{"RayEnd", &figure.RayEnd}}) {
            // point is a structured binding, which a lambda could not capture by name before
            // C++20, so it is captured through an initialiser.
            v.object(name, [&v, point = point] {
                v.coordinate("x", point->x);
                v.coordinate("y", point->y);
            });
        }
    });
    for (auto [name, flag] :
         {std::pair{"MemoMode", &f.MemoMode}, std::pair{"PenDown", &f.PenDown}, std::pair{"LineMode", &f.LineMode},
          std::pair{"LineDragging", &f.LineDragging}, std::pair{"GridShown", &f.GridShown},
          std::pair{"ExteriorMode", &f.ExteriorMode}, std::pair{"AngleReadoutShown", &f.AngleReadoutShown},
          std::pair{"TotalReadoutShown", &f.TotalReadoutShown}}) {
        // These flags are whole numbers, not booleans. The tests in disagreement compare them with
        // 0 or 1, so no other value may come in.
        v.whole(name, *flag, 0, 1);
    }
    v.whole("LineSlot", f.LineSlot, 0, 8);
    v.whole("GrabbedVertex", f.GrabbedVertex, 0, 8);
    v.whole("PenColor", f.PenColor, 0, 15);
    v.whole("LineColor", f.LineColor, 0, 15);
    v.coordinate("LastX", f.LastX);
    v.coordinate("LastY", f.LastY);
}

// The names given here are the file format. Reader refuses a file that lacks a field, except those
// visited through optionalBoolean, so renaming a field or adding one in any other way makes files
// saved earlier unreadable. JSON members are found by name, so the order here decides only which
// of several bad fields is reported.
void visitRecord(Visitor& v, LessonRecord& r) {
    v.object("figure", [&] { visitFigure(v, r.figure); });
    v.list("captions", geometry::kRowCount, [&](int i) {
        // The caption passes through a QString because text works on one. When reading fails the
        // string is unchanged and the old text is assigned again.
        QString caption = QString::fromLatin1(r.captions.rows[static_cast<std::size_t>(i)].c_str());
        v.text("text", caption, 15);
        r.captions.rows[static_cast<std::size_t>(i)].assign(caption.toStdString());
    });
    v.list("sides", 8, [&](int i) { visitLine(v, r.sides[static_cast<std::size_t>(i)]); });
    v.list("slotLines", 8, [&](int i) { visitLine(v, r.slotLines[static_cast<std::size_t>(i)]); });
    for (auto [name, grid, count] : {std::tuple{"gridAcross", &r.gridAcross, kGridLinesAcross},
                                     std::tuple{"gridDown", &r.gridDown, kGridLinesDown}}) {
        // Sized before the visit, since reading writes the elements by index. In writing, this
        // touches only the copy that encodeLessonFile made.
        grid->resize(static_cast<std::size_t>(count));
        v.list(name, count, [&v, grid = grid](int i) {
            // The flag goes through a local bool and is stored back afterwards, so the container
            // need not give out a bool& to its element.
            bool shown = (*grid)[static_cast<std::size_t>(i)];
            v.boolean("on", shown);
            (*grid)[static_cast<std::size_t>(i)] = shown;
        });
    }
    v.object("ring", [&] {
        v.coordinate("left", r.ringLeft);
        v.coordinate("top", r.ringTop);
        v.number("width", r.ringWidth, 0, 100);
        v.boolean("visible", r.ringVisible);
    });
    v.list("letters", 8, [&](int i) { visitLabel(v, r.letters[static_cast<std::size_t>(i)], 4); });
    v.object("name", [&] { visitLabel(v, r.name, 100); });
    v.booleans("slotBoxes", r.slotBoxes);
    v.booleans("readoutBoxes", r.readoutBoxes);
    v.boolean("nonClear", r.nonClear);
    v.booleans("penChecked", r.penChecked);
    v.booleans("penEnabled", r.penEnabled);
    v.booleans("lineColorChecked", r.lineColorChecked);
    v.booleans("lineColorEnabled", r.lineColorEnabled);
    v.booleans("bold", r.bold);
    v.whole("polygonIndex", r.polygonIndex, 0, 5);
    v.list("readoutShown", 9, [&](int i) { v.booleans("labels", r.readoutShown[static_cast<std::size_t>(i)]); });
    v.whole("drawWidth", r.drawWidth, 1, 100);
    v.whole("fillStyle", r.fillStyle, 0, 1);
    v.whole("fillColor", r.fillColor, 0, 0xFFFFFFFF);
    v.optionalBoolean("interiorShown", r.interiorShown);
    v.optionalBoolean("trianglesShown", r.trianglesShown);
    v.optionalBoolean("regularNoteShown", r.regularNoteShown);
}

// Builds the JSON tree and checks nothing: the ranges and lengths passed in go unused here and are
// enforced by Reader alone.
class Writer : public Visitor {
public:
    // The object that fields are being added to. Once visitRecord returns it is the top object
    // again, and encodeLessonFile relies on this to add deviceScale to it.
    QJsonObject current;
    void number(const char* name, double& value, double, double) override { current[name] = value; }
    void integer(const char* name, qint64& value, qint64, qint64) override { current[name] = value; }
    void boolean(const char* name, bool& value) override { current[name] = value; }
    void optionalBoolean(const char* name, bool& value) override { current[name] = value; }
    void text(const char* name, QString& value, int) override { current[name] = value; }
    void object(const char* name, const std::function<void()>& inside) override {
        // The enclosing object waits in a local while inside fills a fresh one, then receives that
        // as a member. Each nested call holds its own outer, so the call stack keeps track of the
        // depth.
        QJsonObject outer = std::move(current);
        current = QJsonObject();
        inside();
        outer[name] = current;
        current = std::move(outer);
    }
    void list(const char* name, int count, const std::function<void(int)>& element) override {
        QJsonObject outer = std::move(current);
        QJsonArray array;
        for (int i = 0; i < count; ++i) {
            // A fresh object for each element; otherwise the fields of the element before would
            // still be in it.
            current = QJsonObject();
            element(i);
            array.append(current);
        }
        outer[name] = array;
        current = std::move(outer);
    }
};

// Reads what the writer wrote; the first field that is missing, of the wrong type or out of range
// is the error, and the rest is read to the end without effect.
class Reader : public Visitor {
public:
    explicit Reader(QJsonObject top) : current_(std::move(top)) {}
    // Name of the first bad field, empty while there is none. Reading does not stop at an error,
    // so this has to be looked at before the values are used.
    QString error;

    void number(const char* name, double& value, double low, double high) override {
        const QJsonValue v = current_.value(QLatin1String(name));
        // A missing name yields an undefined value, for which isDouble is false, so a missing
        // field and one of the wrong type fail alike. On failure value keeps what it held.
        if (!v.isDouble() || !std::isfinite(v.toDouble()) || v.toDouble() < low || v.toDouble() > high) {
            return fail(name);
        }
        value = v.toDouble();
    }
    void integer(const char* name, qint64& value, qint64 low, qint64 high) override {
        const QJsonValue v = current_.value(QLatin1String(name));
        const double d = v.toDouble();
        // JSON has a single kind of number, so wholeness is tested on the double: 2.5 differs from
        // its floor 2 and fails, 2.0 passes. Doubles hold whole numbers exactly up to 2 to the
        // power 53, well above the largest bound in use.
        if (!v.isDouble() || !std::isfinite(d) || d != std::floor(d) || d < static_cast<double>(low) ||
            d > static_cast<double>(high)) {
            return fail(name);
        }
        value = static_cast<qint64>(d);
    }
    void boolean(const char* name, bool& value) override {
        const QJsonValue v = current_.value(QLatin1String(name));
        if (!v.isBool()) {
            return fail(name);
        }
        value = v.toBool();
    }
    void optionalBoolean(const char* name, bool& value) override {
        // Only absence is excused. A field that is there but is not a boolean is an error like any
        // other.
        if (current_.contains(QLatin1String(name))) {
            boolean(name, value);
        }
    }
    void text(const char* name, QString& value, int maxLength) override {
        const QJsonValue v = current_.value(QLatin1String(name));
        if (!v.isString() || v.toString().size() > maxLength) {
            return fail(name);
        }
        value = v.toString();
    }
    void object(const char* name, const std::function<void()>& inside) override {
        const QJsonValue v = current_.value(QLatin1String(name));
        if (!v.isObject()) {
            return fail(name);
        }
        // Steps into the object and afterwards puts the outer one back, so that the fields that
        // follow are looked up at the right level.
        QJsonObject outer = std::exchange(current_, v.toObject());
        inside();
        current_ = std::move(outer);
    }
    void list(const char* name, int count, const std::function<void(int)>& element) override {
        const QJsonValue v = current_.value(QLatin1String(name));
        // The length must match exactly: a shorter list would leave elements unread, and a longer
        // one would hold data that no field takes.
        if (!v.isArray() || v.toArray().size() != count) {
            return fail(name);
        }
        const QJsonArray array = v.toArray();
        QJsonObject outer = std::move(current_);
        for (int i = 0; i < count; ++i) {
            if (!array.at(i).isObject()) {
                // The outer object has to come back on this way out too, or the fields after the
                // list would be searched for in the element before.
                current_ = outer;
                return fail(name);
            }
            current_ = array.at(i).toObject();
            element(i);
        }
        current_ = std::move(outer);
    }

private:
    void fail(const char* name) {
        if (error.isEmpty()) {
            error = QString::fromLatin1(name);
        }
    }
    QJsonObject current_;
};

bool sameLine(const LineState& line, geometry::Point from, geometry::Point to) {
    // Compared without tolerance: the line's doubles must equal the point's floats widened to
    // double. A hidden line matches nothing.
    return line.visible && line.x1 == static_cast<double>(from.x) && line.y1 == static_cast<double>(from.y) &&
           line.x2 == static_cast<double>(to.x) && line.y2 == static_cast<double>(to.y);
}

// What of a lesson whose every field is in range disagrees with the rest, as the window would never
// have it: empty when the lesson is one the program could have reached. Each test follows what the
// handlers keep true: the list's entry names the vertex count; the readouts are those the vertices
// give (computing them again changes nothing, as a coinciding pair keeps its last direction); the
// sides join the vertices, or in exterior-angle mode the carried figures; the bold faces follow the
// modes (the memo mode outlasts its face only under 外角, which takes the face without ending it);
// no gesture is in progress (saving ends it); the rows past the polygon are hidden.
QString disagreement(const LessonRecord& r) {
    const geometry::FigureState& f = r.figure;
    const int n = f.VertexCount;
    const auto row = [](int i) { return static_cast<std::size_t>(i); };
    // The list starts with the smallest polygon, so 5 vertices with a minimum of 3 belong to entry
    // 2. Row n has to repeat vertex 0, because it closes the figure.
    if (r.polygonIndex != n - geometry::kMinVertexCount || f.VertexX[row(n)] != f.VertexX[0] ||
        f.VertexY[row(n)] != f.VertexY[0]) {
        return QCoreApplication::translate("ui::LessonFile", "多角形と頂点の数");
    }
    // The recomputation works on copies, so r stays as read. The copy brings the stored directions
    // along, which matters where a direction is kept and not computed anew.
    geometry::FigureState computed = f;
    geometry::ReadoutCaptions captions = r.captions;
    geometry::ComputeExteriorAngles(computed, captions);
    if (captions != r.captions) {
        return QCoreApplication::translate("ui::LessonFile", "角度の表示");
    }
    for (int i = 0; i < n; ++i) {
        if (computed.ForwardAngle[row(i)] != f.ForwardAngle[row(i)] ||
            computed.BackwardAngle[row(i)] != f.BackwardAngle[row(i)]) {
            return QCoreApplication::translate("ui::LessonFile", "角度の表示");
        }
    }
    for (int i = 0; i < geometry::kMaxVertexCount; ++i) {
        const LineState& side = r.sides[row(i)];
        const geometry::AngleFigureRow& figure = f.AngleFigure[row(i)];
        const bool joins = f.ExteriorMode == 1 ? sameLine(side, figure.Apex, figure.SideEnd)
                                               : sameLine(side, f.vertex(i), f.vertex(i + 1));
        // Rows of the polygon need a joining side and a visible letter, the rows after it need
        // both hidden. With 5 vertices, rows 5, 6 and 7 must show nothing.
        if (i < n ? !joins || !r.letters[row(i)].visible : side.visible || r.letters[row(i)].visible) {
            return QCoreApplication::translate("ui::LessonFile", "頂点と辺");
        }
    }
    const bool memoFace = r.bold[0];
    // With ExteriorMode 1, MemoMode 1 and LineMode 0 two states pass: bold[0] set with bold[3]
    // clear, or bold[0] clear with bold[3] set. With ExteriorMode 0, a MemoMode of 1 needs
    // bold[0]. MemoMode and LineMode are never accepted together, and each grid line must agree
    // with GridShown.
    const bool modesAgree =
        !(f.MemoMode == 1 && f.LineMode == 1) && (!memoFace || f.MemoMode == 1) &&
        (memoFace || f.MemoMode == 0 || f.ExteriorMode == 1) && r.bold[1] == (f.GridShown == 1) &&
        r.bold[2] == (f.LineMode == 1) && r.bold[3] == (f.ExteriorMode == 1 && f.LineMode == 0 && !memoFace) &&
        f.PenDown == 0 && f.LineDragging == 0 && f.GrabbedVertex == 0 &&
        std::all_of(r.gridAcross.begin(), r.gridAcross.end(), [&](bool on) { return on == (f.GridShown == 1); }) &&
        std::all_of(r.gridDown.begin(), r.gridDown.end(), [&](bool on) { return on == (f.GridShown == 1); });
    if (!modesAgree) {
        return QCoreApplication::translate("ui::LessonFile", "モードとボタンの表示");
    }
    for (int i = 0; i < geometry::kMaxVertexCount; ++i) {
        const std::array<bool, 4>& shown = r.readoutShown[row(i)];
        // The labels of a row appear or vanish together, so one label that differs from this value
        // is enough to refuse the lesson.
        const bool rowShown = i < n && f.AngleReadoutShown == 1;
        if (std::any_of(shown.begin(), shown.end(), [rowShown](bool on) { return on != rowShown; })) {
            return QCoreApplication::translate("ui::LessonFile", "角度の行");
        }
    }
    return QString();
}

// The first name that an object of the JSON text (valid JSON) holds twice, or empty: the parser
// keeps the last of them without a word.
QString twiceNamed(const QByteArray& json) {
    // One object or array that is still open. nameNext says that the next string is a member name:
    // it is set by the opening brace and by each comma of an object, and cleared once the name is
    // read, so that a string value is not taken for a name.
    struct Frame {
        bool object;
        bool nameNext;
        QSet<QString> names;
    };
    // Innermost last. Each object has its own set of names, so "a" inside the object that is the
    // value of "a" is no repeat, while two members "a" side by side are.
    std::vector<Frame> open;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json.at(i);
        if (c == '"') {
            qsizetype end = i + 1;
            while (end < json.size() && json.at(end) != '"') {
                // A backslash takes the character after it along, so an escaped quote does not end
                // the string.
                end += json.at(end) == '\\' ? 2 : 1;
            }
            if (!open.empty() && open.back().object && open.back().nameNext) {
                const QByteArray token = json.mid(i, end - i + 1);
                // Escapes are read as the parser reads them: "\u0061" names "a".
                const QString name = token.contains('\\')
                                         ? QJsonDocument::fromJson("[" + token + "]").array().at(0).toString()
                                         : QString::fromUtf8(token.mid(1, token.size() - 2));
                if (open.back().names.contains(name)) {
                    return name;
                }
                open.back().names.insert(name);
                open.back().nameNext = false;
            }
            // Continues from the closing quote, so braces, brackets and commas inside a string are
            // not read as structure.
            i = end;
        } else if (c == '{' || c == '[') {
            open.push_back({c == '{', c == '{', {}});
        } else if ((c == '}' || c == ']') && !open.empty()) {
            open.pop_back();
        } else if (c == ',' && !open.empty() && open.back().object) {
            open.back().nameNext = true;
        }
    }
    return QString();
}

// Whether a zlib stream ends after exactly `expected` bytes of output; inflated through a small
// buffer, so that a stream that would inflate to far more is stopped at `expected`.
bool inflatesTo(const QByteArray& stream, qint64 expected) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        return false;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.constData()));
    z.avail_in = static_cast<uInt>(stream.size());
    std::array<Bytef, 1 << 16> buffer{};
    qint64 produced = 0;
    int result = Z_OK;
    // The test is <= and not <, because a stream that has given exactly the expected bytes may
    // need one more call to report its end. At most one buffer, 65,536 bytes, comes out beyond
    // expected. A cut stream leaves the loop when zlib, out of input, returns something other than
    // Z_OK.
    while (result == Z_OK && produced <= expected) {
        z.next_out = buffer.data();
        z.avail_out = static_cast<uInt>(buffer.size());
        result = inflate(&z, Z_NO_FLUSH);
        produced += static_cast<qint64>(buffer.size() - z.avail_out);
    }
    // Frees the state that inflateInit set up, whichever way the loop ended.
    inflateEnd(&z);
    return result == Z_STREAM_END && produced == expected;
}

// Reads four bytes, and the caller must make sure that they exist. The bytes 0, 0, 1, 2 give 1 *
// 256 + 2 = 258. The cast to quint8 keeps a byte above 127 from being widened as a negative
// number.
quint32 bigEndian(const QByteArray& bytes, qsizetype at) {
    quint32 value = 0;
    for (qsizetype i = at; i < at + 4; ++i) {
        value = (value << 8U) | static_cast<quint8>(bytes.at(i));
    }
    return value;
}

// Whether `bytes` is a PNG of exactly `size` whose image stream is whole: the signature, chunks
// that end where the next begins up to the closing IEND, and compressed image data that inflates
// to exactly the rows the header asks for. The decoder takes another format for PNG, and fills
// what a cut stream lacks, without a word.
bool wholePng(const QByteArray& bytes, QSize size) {
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    // The smallest start is the signature and the IHDR chunk: 4 bytes of length, 4 of type, 13 of
    // data and 4 of checksum make 25. This also keeps the header offsets read below within the
    // bytes.
    if (bytes.size() < 8 + 25 || std::memcmp(bytes.constData(), signature, 8) != 0) {
        return false;
    }
    QByteArray stream;
    int channels = 0;
    int depth = 0;
    bool interlaced = false;
    qsizetype at = 8;
    for (bool first = true;; first = false) {
        // A chunk without data still takes 12 bytes: length, type and checksum.
        if (bytes.size() - at < 12) {
            return false;
        }
        const qsizetype length = bigEndian(bytes, at);
        const QByteArray type = bytes.mid(at + 4, 4);
        // Tested against what remains before the length is used for any offset, so that the data
        // and the next chunk's start stay within the bytes.
        if (length > bytes.size() - at - 12) {
            return false;
        }
        const qsizetype data = at + 8;
        at = data + length + 4;
        // Refuses both a first chunk that is not IHDR and an IHDR that is not first, so the header
        // is read exactly once.
        if (first != (type == "IHDR")) {
            return false;
        }
        if (type == "IHDR") {
            // Samples per pixel for each PNG colour type. The 0 stands for types 1 and 5, which
            // PNG does not define; they are refused after the loop. Testing colour > 6 keeps the
            // index within the table.
            static const int channelsOf[] = {1, 0, 3, 1, 2, 0, 4};
            const int colour = static_cast<quint8>(bytes.at(data + 9));
            if (length != 13 || bigEndian(bytes, data) != static_cast<quint32>(size.width()) ||
                bigEndian(bytes, data + 4) != static_cast<quint32>(size.height()) || colour > 6) {
                return false;
            }
            depth = static_cast<quint8>(bytes.at(data + 8));
            channels = channelsOf[colour];
            interlaced = bytes.at(data + 12) != 0;
        } else if (type == "IDAT") {
            // The compressed data may be spread over several IDAT chunks, which form one zlib
            // stream only when joined in order.
            stream += bytes.mid(data, length);
        } else if (type == "IEND") {
            break;
        }
    }
    // IEND must end the file, so bytes after it are refused.
    if (at != bytes.size() || channels == 0 || depth == 0) {
        return false;
    }
    // The filtered rows: one filter byte before each row, of each of the seven passes when interlaced.
    const auto rows = [&](qint64 width, qint64 height) {
        // Rows are packed in bits and rounded up to whole bytes: 10 pixels of one channel at depth
        // 1 take (10 + 7) / 8 = 2 bytes, 3 with the filter byte. An empty pass has no rows at all,
        // so its filter bytes must not be counted.
        return width == 0 || height == 0 ? 0 : height * (1 + (width * channels * depth + 7) / 8);
    };
    qint64 expected = 0;
    if (interlaced) {
        // Each pass lists its first column, first row, column step and row step.
        static const int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& pass : passes) {
            // Counts the columns and rows a pass touches, rounded up. At a width of 3 the second
            // pass, which starts at column 4, gets (3 - 4 + 8 - 1) / 8 = 0 columns.
            expected += rows((size.width() - pass[0] + pass[2] - 1) / pass[2],
                             (size.height() - pass[1] + pass[3] - 1) / pass[3]);
        }
    } else {
        expected = rows(size.width(), size.height());
    }
    return inflatesTo(stream, expected);
}

// A PNG of exactly `size`, decoded only once its header says so and its image stream is whole.
bool readPng(const QByteArray& bytes, QSize size, QImage* image) {
    if (!wholePng(bytes, size)) {
        return false;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setDecideFormatFromContent(false);
    // The reader takes the size from the header, so this is settled before any pixel is decoded.
    if (reader.format() != "png" || reader.size() != size) {
        return false;
    }
    QImage decoded = reader.read();
    if (decoded.isNull() || decoded.size() != size) {
        return false;
    }
    *image = decoded.convertToFormat(QImage::Format_RGB32);
    return true;
}

}  // namespace

bool encodePng(const QImage& image, QByteArray* bytes, QString* error) {
    QByteArray encoded;
    // Written to a local first, so the caller's bytes change only on success.
    QBuffer buffer(&encoded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(image)) {
        // The writer's own words are English whatever the interface's language.
        if (error != nullptr) {
            *error = QCoreApplication::translate("ui::LessonFile", "絵を PNG 形式にできませんでした");
        }
        return false;
    }
    *bytes = encoded;
    return true;
}

// Gives an empty array on failure; a finished file is never empty, as it begins with the magic.
QByteArray encodeLessonFile(const LessonState& lesson, QString* error) {
    QByteArray picture;
    QByteArray background;
    // A null background is not encoded and leaves a chunk of length 0, which the decoder takes as
    // no background.
    if (!encodePng(lesson.picture.convertToFormat(QImage::Format_RGB32), &picture, error) ||
        (!lesson.background.isNull() &&
         !encodePng(lesson.background.convertToFormat(QImage::Format_RGB32), &background, error))) {
        return QByteArray();
    }
    Writer writer;
    // visitRecord needs a record it may change, since it also serves reading and resizes the grid
    // lists. It therefore gets a copy.
    LessonRecord record = lesson.record;
    visitRecord(writer, record);
    writer.current[QStringLiteral("deviceScale")] = lesson.deviceScale;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::BigEndian);
    // writeRawData puts no length in front, unlike streaming a QByteArray, so the layout is just
    // the bytes named here. The decoder mirrors this order step by step, and the two must be
    // changed together.
    out.writeRawData(kLessonFileMagic, 8);
    out << kLessonFileVersion;
    for (const QByteArray& chunk :
         {QJsonDocument(writer.current).toJson(QJsonDocument::Indented), picture, background}) {
        out << static_cast<quint32>(chunk.size());
        out.writeRawData(chunk.constData(), static_cast<int>(chunk.size()));
    }
    return bytes;
}

// On failure lesson is left untouched, and error, unless null, receives a message for the user.
bool decodeLessonFile(const QByteArray& bytes, LessonState* lesson, QString* error) {
    const auto fail = [error](const QString& why) {
        if (error != nullptr) {
            *error = why;
        }
        return false;
    };
    const QString damaged = QCoreApplication::translate("ui::LessonFile", "授業の図のファイルではないか、壊れています");
    if (bytes.size() < 8 || std::memcmp(bytes.constData(), kLessonFileMagic, 8) != 0) {
        return fail(QCoreApplication::translate("ui::LessonFile", "授業の図のファイルではありません"));
    }
    if (bytes.size() < 12) {
        return fail(damaged);
    }
    QDataStream in(bytes);
    in.setByteOrder(QDataStream::BigEndian);
    in.skipRawData(8);
    quint32 version = 0;
    in >> version;
    // A later version is refused before anything else is read, because its layout is not known
    // here, and it gets a message of its own instead of being called damaged.
    if (version > kLessonFileVersion) {
        return fail(QCoreApplication::translate("ui::LessonFile",
                                                "新しいバージョンのプログラムで保存されたファイルです（形式 %1）。"
                                                "プログラムを新しくしてください")
                        .arg(version));
    }
    if (version == 0) {
        return fail(damaged);
    }
    QByteArray chunks[3];
    const qsizetype limits[3] = {kMaxRecordBytes, kMaxPngBytes, kMaxPngBytes};
    for (int i = 0; i < 3; ++i) {
        quint32 length = 0;
        in >> length;
        const qsizetype left = bytes.size() - in.device()->pos();
        // The length is held against the bytes that remain and the chunk's limit before memory is
        // reserved, so a wrong length cannot cause a huge allocation.
        if (in.status() != QDataStream::Ok || static_cast<qsizetype>(length) > left ||
            static_cast<qsizetype>(length) > limits[i]) {
            return fail(damaged);
        }
        chunks[i].resize(static_cast<qsizetype>(length));
        if (in.readRawData(chunks[i].data(), static_cast<int>(length)) != static_cast<int>(length)) {
            return fail(damaged);
        }
    }
    // The three chunks must use up the file; anything after them counts as damage.
    if (!in.atEnd()) {
        return fail(damaged);
    }
    QJsonParseError parsed{};
    const QJsonDocument document = QJsonDocument::fromJson(chunks[0], &parsed);
    // The record is written without a byte-order mark, which the parser would pass over.
    if (parsed.error != QJsonParseError::NoError || !document.isObject() || chunks[0].startsWith("\xEF\xBB\xBF")) {
        return fail(damaged);
    }
    // twiceNamed expects valid JSON, so it can only come after the parse has succeeded.
    if (const QString name = twiceNamed(chunks[0]); !name.isEmpty()) {
        return fail(damaged + QCoreApplication::translate("ui::LessonFile", "（%1）").arg(name.left(40)));
    }
    // Optional fields missing from the file keep the values this fresh state starts with.
    LessonState result;
    Reader reader(document.object());
    visitRecord(reader, result.record);
    // Stored beside the record's fields at the top level. This works because Reader is back at the
    // top object when visitRecord returns.
    reader.number("deviceScale", result.deviceScale, render::DrawingSurface::kMinDeviceScale,
                  render::DrawingSurface::kMaxDeviceScale);
    for (const geometry::Caption& caption : result.record.captions.rows) {
        // The readouts are numbers: the wedges' radii are read back from them.
        if (caption.view().find_first_not_of(" -0123456789") != std::string_view::npos) {
            reader.error = QStringLiteral("captions");
        }
    }
    if (!reader.error.isEmpty()) {
        return fail(damaged + QCoreApplication::translate("ui::LessonFile", "（%1）").arg(reader.error));
    }
    // Comes after the error test because it indexes tables by VertexCount, which only then is
    // known to be in range.
    if (const QString part = disagreement(result.record); !part.isEmpty()) {
        return fail(QCoreApplication::translate("ui::LessonFile", "授業の図の中身が食い違っています（%1）").arg(part));
    }
    // Both images must have the size that follows from the file's own deviceScale, whose range has
    // been checked by now.
    const QSize size = render::DrawingSurface::deviceSize(result.deviceScale);
    if (!readPng(chunks[1], size, &result.picture) ||
        (!chunks[2].isEmpty() && !readPng(chunks[2], size, &result.background))) {
        return fail(damaged + QCoreApplication::translate("ui::LessonFile", "（画像）"));
    }
    // The decoded images count one unit per pixel until told otherwise; the ratio makes Qt draw
    // them at their logical size.
    result.picture.setDevicePixelRatio(result.deviceScale);
    if (!result.background.isNull()) {
        result.background.setDevicePixelRatio(result.deviceScale);
    }
    *lesson = std::move(result);
    return true;
}

}  // namespace ui
