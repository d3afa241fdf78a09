#pragma once
// The stock screens' tests find widgets by object name and fail when one is missing.

#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

namespace zc::test {

template <class T>
T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

}  // namespace zc::test
