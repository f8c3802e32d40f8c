/*
 * Turns a lesson into one block of bytes and back: a signature, a version, then three
 * length-prefixed chunks holding a JSON record, the picture and an optional background. A single
 * walk over the record's fields drives both directions, with a visitor that either fills JSON
 * objects or takes values out of them. Decoding checks in the order signature, version, chunk
 * lengths, JSON, field ranges and image sizes, because later steps rely on the earlier ones. It
 * builds its result in a local object and hands it over only when everything has passed.
 */
#include "ui/LessonFile.h"

#include "render/DrawingSurface.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>
#include <QImageReader>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace ui {

namespace {

// Upper limits for a chunk's declared length, 1,048,576 bytes for the record and 33,554,432 for an
// image. They are compared before a buffer of that length is allocated.
constexpr qsizetype kMaxRecordBytes = qsizetype{1} << 20;
constexpr qsizetype kMaxPngBytes = qsizetype{32} << 20;
constexpr double kMaxCoordinate = 1.0e7;
// A grid list in the file must have exactly this many entries, so changing either number makes
// existing files fail to read.
constexpr int kGridAcross = 26;
constexpr int kGridDown = 36;

// One description of the record's fields serves writing and reading, so that the two cannot drift
// apart. A visitor sees every field with its name and, for reading, its allowed range.
class Visitor {
public:
    virtual ~Visitor() = default;
    // Values are passed by reference because the reader stores into them. Both bounds are
    // inclusive, and a field that fails its check must leave its value as it was, since the
    // helpers below copy the result back regardless.
    virtual void number(const char* name, double& value, double low, double high) = 0;
    virtual void integer(const char* name, qint64& value, qint64 low, qint64 high) = 0;
    virtual void boolean(const char* name, bool& value) = 0;
    virtual void text(const char* name, QString& value, int maxLength) = 0;
    virtual void object(const char* name, const std::function<void()>& inside) = 0;
    virtual void list(const char* name, int count, const std::function<void(int)>& element) = 0;

    void coordinate(const char* name, double& value) { number(name, value, -kMaxCoordinate, kMaxCoordinate); }
    // The float travels as a double and is narrowed afterwards. That round trip is exact when
    // nothing is read, and a value within the coordinate limit always fits a float.
    void coordinate(const char* name, float& value) {
        double wide = value;
        coordinate(name, wide);
        value = static_cast<float>(wide);
    }
    template <typename Int>
    void whole(const char* name, Int& value, qint64 low, qint64 high) {
        // The range given by the caller has to fit Int, since the cast back does not check it.
        // After a failed read, wide still holds the old value, which is simply stored again.
        qint64 wide = value;
        integer(name, wide, low, high);
        value = static_cast<Int>(wide);
    }
    template <std::size_t N>
    void booleans(const char* name, std::array<bool, N>& values) {
        // List elements are objects in both visitors, so a bare bool needs a field name of its
        // own: {true, false} becomes [{"on": true}, {"on": false}].
        list(name, static_cast<int>(N), [&](int i) { boolean("on", values[static_cast<std::size_t>(i)]); });
    }
};

void visitLine(Visitor& v, LineState& line) {
    v.coordinate("x1", line.x1);
    v.coordinate("y1", line.y1);
    v.coordinate("x2", line.x2);
    v.coordinate("y2", line.y2);
    v.whole("color", line.color, 0, 0xFFFFFFFF);
    v.whole("width", line.width, 0, 100);
    v.boolean("visible", line.visible);
}

void visitLabel(Visitor& v, LabelState& label, int maxLength) {
    v.coordinate("left", label.left);
    v.coordinate("top", label.top);
    v.boolean("visible", label.visible);
    v.text("caption", label.caption, maxLength);
}

void visitFigure(Visitor& v, geometry::FigureState& f) {
    using geometry::kRowCount;
    v.whole("VertexCount", f.VertexCount, geometry::kMinVertexCount, geometry::kMaxVertexCount);
    // All kRowCount rows are recorded whatever VertexCount says, so the list's length stays fixed
    // and the reader can demand it exactly.
    v.list("vertices", kRowCount, [&](int i) {
        v.coordinate("x", f.VertexX[static_cast<std::size_t>(i)]);
        v.coordinate("y", f.VertexY[static_cast<std::size_t>(i)]);
        v.number("ForwardAngle", f.ForwardAngle[static_cast<std::size_t>(i)], -720, 720);
        v.number("BackwardAngle", f.BackwardAngle[static_cast<std::size_t>(i)], -720, 720);
        geometry::AngleFigureRow& figure = f.AngleFigure[static_cast<std::size_t>(i)];
        for (auto [name, point] : {std::pair{"Apex", &figure.Apex}, std::pair{"SideEnd", &figure.SideEnd},
                                   std::pair{"RayEnd", &figure.RayEnd}}) {
            // The init capture gives the lambda its own copy of the pointer from the structured
            // binding. The lambda runs inside this call, so the captured reference to v remains
            // valid.
            v.object(name, [&v, point = point] {
                v.coordinate("x", point->x);
                v.coordinate("y", point->y);
            });
        }
    });
    // These flags are integers in the state and are kept as the numbers 0 and 1, not as JSON
    // booleans; any other number is refused.
    for (auto [name, flag] :
         {std::pair{"MemoMode", &f.MemoMode}, std::pair{"PenDown", &f.PenDown}, std::pair{"LineMode", &f.LineMode},
          std::pair{"LineDragging", &f.LineDragging}, std::pair{"GridShown", &f.GridShown},
          std::pair{"ExteriorMode", &f.ExteriorMode}, std::pair{"AngleReadoutShown", &f.AngleReadoutShown},
          std::pair{"TotalReadoutShown", &f.TotalReadoutShown}}) {
        v.whole(name, *flag, 0, 1);
    }
    v.whole("LineSlot", f.LineSlot, 0, 8);
    v.whole("GrabbedVertex", f.GrabbedVertex, 0, 8);
    v.whole("PenColor", f.PenColor, 0, 15);
    v.whole("LineColor", f.LineColor, 0, 15);
    v.coordinate("LastX", f.LastX);
    v.coordinate("LastY", f.LastY);
}

// The names and nesting used here are the file format. Renaming a field, changing a count or
// narrowing a range makes files written earlier unreadable, unless the version is used to tell
// them apart.
void visitRecord(Visitor& v, LessonRecord& r) {
    v.object("figure", [&] { visitFigure(v, r.figure); });
    v.list("captions", geometry::kRowCount, [&](int i) {
        // The caption passes through a temporary QString in both directions. When writing, the
        // visitor leaves it alone and the same text is assigned back, which is one reason the
        // record cannot be const.
        QString caption = QString::fromLatin1(r.captions.rows[static_cast<std::size_t>(i)].c_str());
        v.text("text", caption, 15);
        r.captions.rows[static_cast<std::size_t>(i)].assign(caption.toStdString());
    });
    v.list("sides", 8, [&](int i) { visitLine(v, r.sides[static_cast<std::size_t>(i)]); });
    v.list("slotLines", 8, [&](int i) { visitLine(v, r.slotLines[static_cast<std::size_t>(i)]); });
    for (auto [name, grid, count] :
         {std::tuple{"gridAcross", &r.gridAcross, kGridAcross}, std::tuple{"gridDown", &r.gridDown, kGridDown}}) {
        // Sized before the visit, because a freshly made record must already have the elements
        // that the reader will store into. When writing, a shorter grid would be padded with
        // false.
        grid->resize(static_cast<std::size_t>(count));
        v.list(name, count, [&v, grid = grid](int i) {
            // The visitor needs a real bool to refer to, so the element is copied out, visited and
            // stored back.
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
    // Nested lists: each of the nine elements is an object whose "labels" field holds that row's
    // own list of flags.
    v.list("readoutShown", 9, [&](int i) { v.booleans("labels", r.readoutShown[static_cast<std::size_t>(i)]); });
    v.whole("drawWidth", r.drawWidth, 1, 100);
    v.whole("fillStyle", r.fillStyle, 0, 1);
    v.whole("fillColor", r.fillColor, 0, 0xFFFFFFFF);
}

// Collects fields into current, which is always the object being filled at the present depth.
// Ranges and maximum lengths are ignored here; they are enforced only on reading.
class Writer : public Visitor {
public:
    QJsonObject current;
    void number(const char* name, double& value, double, double) override { current[name] = value; }
    void integer(const char* name, qint64& value, qint64, qint64) override { current[name] = value; }
    void boolean(const char* name, bool& value) override { current[name] = value; }
    void text(const char* name, QString& value, int) override { current[name] = value; }
    void object(const char* name, const std::function<void()>& inside) override {
        // The enclosing object is set aside so that the nested fields land in an empty one, then
        // it takes the finished object under its name and becomes current again. Nesting to any
        // depth works because each call keeps its own outer.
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
    // The reader starts at the top-level object and steps into nested ones by swapping current_,
    // mirroring the writer.
    explicit Reader(QJsonObject top) : current_(std::move(top)) {}
    QString error;

    void number(const char* name, double& value, double low, double high) override {
        const QJsonValue v = current_.value(QLatin1String(name));
        // A missing key yields an undefined value, which is not a double, so absence and a wrong
        // type fail in the same test.
        if (!v.isDouble() || !std::isfinite(v.toDouble()) || v.toDouble() < low || v.toDouble() > high) {
            return fail(name);
        }
        value = v.toDouble();
    }
    void integer(const char* name, qint64& value, qint64 low, qint64 high) override {
        const QJsonValue v = current_.value(QLatin1String(name));
        const double d = v.toDouble();
        // JSON numbers are read as doubles, so wholeness is tested by comparing with the floor: 3
        // passes and 3.5 fails. The largest bound used, 4294967295, is exact in a double, and the
        // range test keeps the cast to qint64 in range.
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
    void text(const char* name, QString& value, int maxLength) override {
        const QJsonValue v = current_.value(QLatin1String(name));
        // The length counts UTF-16 units, so a character outside the basic plane uses two of them.
        if (!v.isString() || v.toString().size() > maxLength) {
            return fail(name);
        }
        value = v.toString();
    }
    void object(const char* name, const std::function<void()>& inside) override {
        const QJsonValue v = current_.value(QLatin1String(name));
        // On failure the nested fields are not visited at all and keep their initial values.
        if (!v.isObject()) {
            return fail(name);
        }
        QJsonObject outer = std::exchange(current_, v.toObject());
        inside();
        current_ = std::move(outer);
    }
    void list(const char* name, int count, const std::function<void(int)>& element) override {
        const QJsonValue v = current_.value(QLatin1String(name));
        // The count must match exactly. The callbacks index fixed-size arrays with i, and a short
        // list would otherwise leave some elements unread without an error.
        if (!v.isArray() || v.toArray().size() != count) {
            return fail(name);
        }
        const QJsonArray array = v.toArray();
        QJsonObject outer = std::move(current_);
        for (int i = 0; i < count; ++i) {
            if (!array.at(i).isObject()) {
                // The enclosing object has to be restored on this early exit too, or the fields
                // that follow would be looked up inside a list element.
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
        // Only the first failing name is kept, since one bad field can be followed by others.
        if (error.isEmpty()) {
            error = QString::fromLatin1(name);
        }
    }
    QJsonObject current_;
};

QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    // RGB32 has no alpha channel, so transparency is not stored. readPng converts to the same
    // format.
    writer.write(image.convertToFormat(QImage::Format_RGB32));
    return bytes;
}

// A PNG of exactly `size`, decoded only once its header says so.
bool readPng(const QByteArray& bytes, QSize size, QImage* image) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    // With the format fixed to PNG and detection by content switched off, other image plugins are
    // not tried on these bytes.
    reader.setDecideFormatFromContent(false);
    if (reader.format() != "png" || reader.size() != size) {
        return false;
    }
    QImage decoded = reader.read();
    // The size is compared again on the decoded image, and *image is assigned only after that, so
    // a failure leaves it untouched.
    if (decoded.isNull() || decoded.size() != size) {
        return false;
    }
    *image = decoded.convertToFormat(QImage::Format_RGB32);
    return true;
}

}  // namespace

// The layout is 8 signature bytes, a version in 4 bytes, then for each chunk a 4-byte length and
// its data, with big-endian numbers. The JSON text therefore begins at byte 16, and a chunk of
// 1000 bytes is preceded by 00 00 03 E8.
QByteArray encodeLessonFile(const LessonState& lesson) {
    Writer writer;
    // Visiting takes the record by non-const reference and may resize its grids, so it works on a
    // copy.
    LessonRecord record = lesson.record;
    visitRecord(writer, record);
    // The scale belongs to the lesson and not to the record, so it is added beside the record's
    // fields at the top level. The decoder reads it separately in the same way.
    writer.current[QStringLiteral("deviceScale")] = lesson.deviceScale;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::BigEndian);
    out.writeRawData(kLessonFileMagic, 8);
    out << kLessonFileVersion;
    // The order record, picture, background is fixed, as chunks carry no names. A null background
    // still writes a length of 0, so there are always three chunks.
    for (const QByteArray& chunk : {QJsonDocument(writer.current).toJson(QJsonDocument::Indented), png(lesson.picture),
                                    lesson.background.isNull() ? QByteArray() : png(lesson.background)}) {
        out << static_cast<quint32>(chunk.size());
        out.writeRawData(chunk.constData(), static_cast<int>(chunk.size()));
    }
    return bytes;
}

// Returns false with a translated message on failure, leaving *lesson unchanged. error may be
// null; lesson may not.
bool decodeLessonFile(const QByteArray& bytes, LessonState* lesson, QString* error) {
    const auto fail = [error](const QString& why) {
        if (error != nullptr) {
            *error = why;
        }
        return false;
    };
    const QString damaged = QCoreApplication::translate("ui::LessonFile", "授業の図のファイルではないか、壊れています");
    // The signature is tested first so that a foreign file gets its own message instead of being
    // called damaged. The length test guards the eight-byte comparison.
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
    // A newer version is reported before anything after it is read, because its layout may differ.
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
        // Taken after the length field has been consumed, so it counts only the bytes behind it.
        // In a 100-byte file the first length ends at byte 16, leaving 84; a claimed length of 85
        // is rejected before any allocation.
        const qsizetype left = bytes.size() - in.device()->pos();
        if (in.status() != QDataStream::Ok || static_cast<qsizetype>(length) > left ||
            static_cast<qsizetype>(length) > limits[i]) {
            return fail(damaged);
        }
        chunks[i].resize(static_cast<qsizetype>(length));
        if (in.readRawData(chunks[i].data(), static_cast<int>(length)) != static_cast<int>(length)) {
            return fail(damaged);
        }
    }
    // Bytes left over after the third chunk also count as damage.
    if (!in.atEnd()) {
        return fail(damaged);
    }
    QJsonParseError parsed{};
    const QJsonDocument document = QJsonDocument::fromJson(chunks[0], &parsed);
    if (parsed.error != QJsonParseError::NoError || !document.isObject()) {
        return fail(damaged);
    }
    // The reader goes on storing fields after an error, so this object may be half filled and must
    // not reach the caller until all checks have passed.
    LessonState result;
    Reader reader(document.object());
    visitRecord(reader, result.record);
    reader.number("deviceScale", result.deviceScale, render::DrawingSurface::kMinDeviceScale,
                  render::DrawingSurface::kMaxDeviceScale);
    // Empty captions and ones such as "-45" pass, "12a" does not. A bad caption replaces any field
    // name already held in error.
    for (const geometry::Caption& caption : result.record.captions.rows) {
        // The readouts are numbers: the wedges' radii are read back from them.
        if (caption.view().find_first_not_of(" -0123456789") != std::string_view::npos) {
            reader.error = QStringLiteral("captions");
        }
    }
    if (!reader.error.isEmpty()) {
        return fail(damaged + QCoreApplication::translate("ui::LessonFile", "（%1）").arg(reader.error));
    }
    // The expected pixel size follows from the scale, so it can be computed only once the scale is
    // known to be in range.
    const QSize size = render::DrawingSurface::deviceSize(result.deviceScale);
    if (!readPng(chunks[1], size, &result.picture) ||
        (!chunks[2].isEmpty() && !readPng(chunks[2], size, &result.background))) {
        return fail(damaged + QCoreApplication::translate("ui::LessonFile", "（画像）"));
    }
    // The PNG chunks carry pixels but not the device pixel ratio, so it is set again from the
    // recorded scale.
    result.picture.setDevicePixelRatio(result.deviceScale);
    if (!result.background.isNull()) {
        result.background.setDevicePixelRatio(result.deviceScale);
    }
    *lesson = std::move(result);
    return true;
}

}  // namespace ui
