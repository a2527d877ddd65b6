#include "test_support.h"
#include "widgets/responsive/responsive_helper.h"

#include <QTest>

#include <limits>

class ResponsiveHelperTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void screenType_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<ScreenType>("expected");

        QTest::newRow("0") << 0.0 << ScreenType::Mobile;
        QTest::newRow("599.9") << 599.9 << ScreenType::Mobile;
        QTest::newRow("600") << 600.0 << ScreenType::Tablet;
        QTest::newRow("1023.9") << 1023.9 << ScreenType::Tablet;
        QTest::newRow("1024") << 1024.0 << ScreenType::Desktop;
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << ScreenType::Desktop;
    }

    void screenType()
    {
        QFETCH(double, width);
        QFETCH(ScreenType, expected);

        QCOMPARE(ResponsiveHelper::getScreenType(width), expected);
        QCOMPARE(ResponsiveHelper::shouldUseMobileUI(width), expected == ScreenType::Mobile);
    }
};

ZERLITH_TEST_GUILESS_MAIN(ResponsiveHelperTest)
#include "responsive_helper_test.moc"
