import QtQuick

// An empty stretch of the home page, above its first section or below its last; its height is
// given.
Item {}
