#include "responsive_helper.h"

#include <cmath>

ResponsiveHelper::ResponsiveHelper(QObject *parent)
    : QObject(parent)
{
}

ResponsiveHelper *ResponsiveHelper::create(QQmlEngine *, QJSEngine *)
{
    return new ResponsiveHelper;
}

ResponsiveHelper::ScreenType ResponsiveHelper::getScreenType(double width)
{
    // A width not known yet (NaN) gets the full layout.
    if (std::isnan(width) || width >= desktopMinWidth)
        return ScreenType::Desktop;
    if (width < mobileMaxWidth)
        return ScreenType::Mobile;
    return ScreenType::Tablet;
}

bool ResponsiveHelper::shouldUseMobileUI(double width)
{
    return getScreenType(width) == ScreenType::Mobile;
}
