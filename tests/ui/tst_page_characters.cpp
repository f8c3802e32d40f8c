// The page's program carries its two faces cut to the characters its sources spell out; a text whose
// characters were cut away would show as empty boxes in the browser. Every text of the catalogue,
// Japanese and English, keeps its characters in the cut. The characters are collected as the page's
// build collects them (cmake/Layers.cmake), from the sources of the libraries it is made of.

#include <QFile>
#include <QMap>
#include <QSet>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

// Each context of the catalogue and the texts of its messages, source and translation.
QMap<QString, QStringList> catalogueTexts(const QString& path) {
    QMap<QString, QStringList> texts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return texts;
    }
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source") || xml.name() == QLatin1String("translation") ||
                   xml.name() == QLatin1String("numerusform")) {
            texts[context] << xml.readElementText();
        }
    }
    return texts;
}

QSet<QChar> cutCharacters() {
    QFile file(QStringLiteral(EXTERIOR_ANGLES_PAGE_CHARACTERS));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QString text = QString::fromUtf8(file.readAll());
    return QSet<QChar>(text.begin(), text.end());
}

}  // namespace

class PageCharactersTest : public QObject {
    Q_OBJECT

private slots:
    void everyTextIsInTheCut_data() {
        QTest::addColumn<QStringList>("texts");
        const QMap<QString, QStringList> texts = catalogueTexts(QStringLiteral(EXTERIOR_ANGLES_CATALOGUE));
        QVERIFY2(texts.size() >= 5, "the catalogue was not read");
        for (auto context = texts.cbegin(); context != texts.cend(); ++context) {
            QTest::newRow(qPrintable(context.key())) << context.value();
        }
    }

    void everyTextIsInTheCut() {
        QFETCH(QStringList, texts);
        static const QSet<QChar> cut = cutCharacters();
        QVERIFY2(cut.size() > 500, "the page's characters were not read");
        QString missing;
        for (const QString& text : texts) {
            for (const QChar c : text) {
                if (!c.isSpace() && c.isPrint() && !cut.contains(c) && !missing.contains(c)) {
                    missing += c;
                }
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in the page's faces: ") + missing));
    }
};

QTEST_GUILESS_MAIN(PageCharactersTest)
#include "tst_page_characters.moc"
