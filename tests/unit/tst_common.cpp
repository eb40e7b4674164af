// SPDX-License-Identifier: MIT
#include "common/colour.h"
#include "common/random.h"

#include <QTest>
#include <set>

using namespace tavendro;

class CommonTest : public QObject {
    Q_OBJECT

private slots:
    void composeColour_data();
    void composeColour();
    void randomComponent_data();
    void randomComponent();
    void systemRandomStaysBelowOne();
};

void CommonTest::composeColour_data()
{
    QTest::addColumn<int>("red");
    QTest::addColumn<int>("green");
    QTest::addColumn<int>("blue");
    QTest::addColumn<int>("value");

    QTest::newRow("255 is pure red") << 255 << 0 << 0 << 255;
    QTest::newRow("green is the second byte") << 0 << 255 << 0 << 65280;
    QTest::newRow("blue is the third byte") << 0 << 0 << 255 << 16711680;
    QTest::newRow("white") << 255 << 255 << 255 << 16777215;
    QTest::newRow("black") << 0 << 0 << 0 << 0;
    QTest::newRow("mixed") << 1 << 2 << 3 << 1 + 512 + 196608;
}

void CommonTest::composeColour()
{
    QFETCH(int, red);
    QFETCH(int, green);
    QFETCH(int, blue);
    QFETCH(int, value);

    QCOMPARE(ComposeColour(static_cast<std::int16_t>(red), static_cast<std::int16_t>(green),
                 static_cast<std::int16_t>(blue)),
        value);
}

void CommonTest::randomComponent_data()
{
    QTest::addColumn<float>("r");
    QTest::addColumn<int>("component");

    QTest::newRow("0 gives 0") << 0.0f << 0;
    QTest::newRow("a half gives 127") << 0.5f << 127;
    QTest::newRow("just below 1 gives 254, never 255") << 0.99999994f << 254;
    QTest::newRow("just below 1/255 gives 0") << std::nextafter(1.0f / 255.0f, 0.0f) << 0;
}

void CommonTest::randomComponent()
{
    QFETCH(float, r);
    QFETCH(int, component);

    RandomSequence sequence([r] { return r; });
    QCOMPARE(RandomComponent(sequence), component);
}

void CommonTest::systemRandomStaysBelowOne()
{
    RandomSequence sequence(systemRandom());
    std::set<int> seen;
    for (int draw = 0; draw < 100'000; ++draw) {
        const float r = sequence.next();
        QVERIFY2(r >= 0.0f && r < 1.0f, qPrintable(QString::number(double { r }, 'g', 9)));
        seen.insert(static_cast<int>(255.0 * double { r }));
    }
    // Every component 0..254 comes up in this many draws; 255 never does.
    QCOMPARE(seen.size(), std::size_t { 255 });
    QCOMPARE(*seen.rbegin(), 254);
}

QTEST_GUILESS_MAIN(CommonTest)
#include "tst_common.moc"
