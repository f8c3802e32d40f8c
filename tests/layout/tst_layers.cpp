// The libraries stand in layers: a file includes only headers of its own folder and of the layers
// its library links, and no two files reach each other through their includes. The layers and
// what each links come from the build itself (cmake/Layers.cmake writes them).

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include <functional>

namespace {

// Each layer's folder and the folders of the layers below it.
using Layers = QMap<QString, QStringList>;

Layers readLayers(const QString& path) {
    Layers layers;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return layers;
    }
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0) {
            layers.insert(line.left(colon), line.mid(colon + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts));
        }
    }
    return layers;
}

// The project headers a source file includes, as paths from the top of the tree.
QStringList projectIncludes(const QString& root, const QString& file) {
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s+\"([^\"]+)\""),
                                            QRegularExpression::MultilineOption);
    QFile source(QDir(root).filePath(file));
    if (!source.open(QIODevice::ReadOnly)) {
        return {};
    }
    QStringList headers;
    auto matches = include.globalMatch(QString::fromUtf8(source.readAll()));
    while (matches.hasNext()) {
        const QString header = matches.next().captured(1);
        if (QFile::exists(QDir(root).filePath(header))) {
            headers << header;
        }
    }
    return headers;
}

QStringList sourcesOf(const QString& root, const QString& folder) {
    QStringList files;
    const QDir dir(QDir(root).filePath(folder));
    for (const QString& name : dir.entryList({QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files)) {
        files << folder + QLatin1Char('/') + name;
    }
    return files;
}

QString folderOf(const QString& path) { return path.left(path.lastIndexOf(QLatin1Char('/'))); }

// "file includes header" for every include that leaves the file's folder for one that is neither
// its own layer nor below it.
QStringList upwardIncludes(const QString& root, const Layers& layers) {
    QStringList found;
    for (auto layer = layers.cbegin(); layer != layers.cend(); ++layer) {
        for (const QString& file : sourcesOf(root, layer.key())) {
            for (const QString& header : projectIncludes(root, file)) {
                const QString folder = folderOf(header);
                if (folder != layer.key() && !layer.value().contains(folder)) {
                    found << file + QStringLiteral(" includes ") + header;
                }
            }
        }
    }
    return found;
}

// The first loop of includes between files of the layers, as the files on it ("a -> b -> a"); a
// header and its source file are one unit. Empty when there is none.
QString firstLoop(const QString& root, const Layers& layers) {
    const auto unit = [](const QString& path) { return path.left(path.lastIndexOf(QLatin1Char('.'))); };
    QHash<QString, QSet<QString>> edges;
    for (auto layer = layers.cbegin(); layer != layers.cend(); ++layer) {
        for (const QString& file : sourcesOf(root, layer.key())) {
            for (const QString& header : projectIncludes(root, file)) {
                if (unit(header) != unit(file)) {
                    edges[unit(file)].insert(unit(header));
                }
            }
        }
    }
    enum class Mark { Open, Done };
    QHash<QString, Mark> marks;
    QStringList path;
    std::function<QString(const QString&)> visit = [&](const QString& node) -> QString {
        marks.insert(node, Mark::Open);
        path << node;
        for (const QString& next : edges.value(node)) {
            if (marks.contains(next) && marks.value(next) == Mark::Open) {
                return (path.mid(path.indexOf(next)) << next).join(QStringLiteral(" -> "));
            }
            if (!marks.contains(next)) {
                const QString loop = visit(next);
                if (!loop.isEmpty()) {
                    return loop;
                }
            }
        }
        path.removeLast();
        marks.insert(node, Mark::Done);
        return QString();
    };
    QStringList nodes = edges.keys();
    nodes.sort();
    for (const QString& node : nodes) {
        if (!marks.contains(node)) {
            const QString loop = visit(node);
            if (!loop.isEmpty()) {
                return loop;
            }
        }
    }
    return QString();
}

void write(const QDir& dir, const QString& path, const QByteArray& text) {
    dir.mkpath(folderOf(path));
    QFile file(dir.filePath(path));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

}  // namespace

class TestLayers : public QObject {
    Q_OBJECT

private slots:
    void theBuildNamesItsLayers() {
        const Layers layers = readLayers(QStringLiteral(EXTERIOR_ANGLES_LAYERS_FILE));
        // The window's library stands on every other part of the interface.
        QVERIFY2(layers.contains(QStringLiteral("ui/window")), "no layers were read");
        for (const char* below : {"geometry", "render", "lesson", "text", "ui/access", "ui/canvas", "ui/services"}) {
            QVERIFY2(layers.value(QStringLiteral("ui/window")).contains(QLatin1String(below)), below);
        }
        QVERIFY(layers.value(QStringLiteral("geometry")).isEmpty());
    }

    // The checks on a small tree that breaks each rule once, and on the program's own.
    void rules_data() {
        QTest::addColumn<bool>("fixture");
        QTest::addColumn<QStringList>("upward");
        QTest::addColumn<QString>("loop");
        QTest::newRow("a tree with an upward include and a loop")
            << true << QStringList{QStringLiteral("low/Low.cpp includes high/High.h")}
            << QStringLiteral("high/A -> high/B -> high/A");
        QTest::newRow("the program") << false << QStringList() << QString();
    }

    void rules() {
        QFETCH(bool, fixture);
        QFETCH(QStringList, upward);
        QFETCH(QString, loop);
        QString root = QStringLiteral(EXTERIOR_ANGLES_SOURCE_DIR);
        Layers layers = readLayers(QStringLiteral(EXTERIOR_ANGLES_LAYERS_FILE));
        QTemporaryDir tree;
        if (fixture) {
            QVERIFY(tree.isValid());
            const QDir dir(tree.path());
            write(dir, QStringLiteral("low/Low.h"), "#pragma once\n");
            write(dir, QStringLiteral("low/Low.cpp"), "#include \"low/Low.h\"\n#include \"high/High.h\"\n");
            write(dir, QStringLiteral("high/High.h"), "#pragma once\n#include \"low/Low.h\"\n#include <QString>\n");
            write(dir, QStringLiteral("high/A.h"), "#pragma once\n#include \"high/B.h\"\n");
            write(dir, QStringLiteral("high/B.cpp"), "#include \"high/B.h\"\n#include \"high/A.h\"\n");
            write(dir, QStringLiteral("high/B.h"), "#pragma once\n");
            root = tree.path();
            layers = {{QStringLiteral("low"), {}}, {QStringLiteral("high"), {QStringLiteral("low")}}};
        }
        QCOMPARE(upwardIncludes(root, layers).join(QLatin1Char('\n')), upward.join(QLatin1Char('\n')));
        QCOMPARE(firstLoop(root, layers), loop);
    }
};

QTEST_GUILESS_MAIN(TestLayers)
#include "tst_layers.moc"
