// SPDX-License-Identifier: MIT
// The table of Qt's behaviour the program follows stays true to the tree: each row points at a
// file that is there, and the developers' list names every row, and none that is gone.
#include "widgets/qt/qtrules.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace tavendro::qtrules;

class QtRulesTest : public QObject {
    Q_OBJECT

private slots:
    void rowsPointAtFilesThatAreThere();
    void everyRowIsListedForDevelopers();
};

namespace {

QString sourceFile(const QString& relative)
{
    return QStringLiteral(TAVENDRO_SOURCE_DIR "/") + relative;
}

} // namespace

void QtRulesTest::rowsPointAtFilesThatAreThere()
{
    for (const Entry& row : entries()) {
        // "a/b.cpp, c.cpp": the later names are in the first one's folder.
        const QStringList files
            = QString::fromUtf8(row.where.data(), row.where.size()).split(QStringLiteral(", "));
        const QString folder = files.front().section(u'/', 0, -2);
        for (const QString& file : files) {
            const QString path = file.contains(u'/') ? file : folder + u'/' + file;
            QVERIFY2(QFile::exists(sourceFile(path)),
                qPrintable(QStringLiteral("%1 points at %2, which is not there")
                        .arg(QString::fromUtf8(row.name.data(), row.name.size()), path)));
        }
        if (row.decided == Decided::AtRunTime || row.decided == Decided::AtBuildTime)
            QVERIFY2(row.sinceMajor == 6 && row.sinceMinor > 0, row.name.data());
    }
}

void QtRulesTest::everyRowIsListedForDevelopers()
{
    QFile list(sourceFile(QStringLiteral("docs/qtrules.md")));
    QVERIFY2(list.open(QIODevice::ReadOnly), qPrintable(list.fileName()));
    // Each row of the list starts with its rule's name in backticks.
    static const QRegularExpression rowName(
        QStringLiteral("^\\| `([a-z0-9-]+)` \\|"), QRegularExpression::MultilineOption);
    QSet<QString> listed;
    for (const auto& match : rowName.globalMatch(QString::fromUtf8(list.readAll())))
        listed.insert(match.captured(1));
    QSet<QString> table;
    for (const Entry& row : entries())
        table.insert(QString::fromUtf8(row.name.data(), row.name.size()));
    const QSet<QString> missing = table - listed;
    const QSet<QString> gone = listed - table;
    QVERIFY2(missing.isEmpty(),
        qPrintable(QStringLiteral("not listed: ") + QStringList(missing.values()).join(u' ')));
    QVERIFY2(gone.isEmpty(),
        qPrintable(
            QStringLiteral("listed, not in the table: ") + QStringList(gone.values()).join(u' ')));
}

QTEST_GUILESS_MAIN(QtRulesTest)
#include "tst_qtrules.moc"
