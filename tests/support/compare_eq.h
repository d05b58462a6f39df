#pragma once

// TARVO_COMPARE_EQ(a, b): TARVO_COMPARE_EQ(a, b) at a fraction of its compile
// cost. It compares with == and on failure prints both values and both
// expressions, as QCOMPARE_EQ does, and like it returns from the test
// function. QCOMPARE_EQ wraps every use in three lambdas of its own, each
// compiled separately; here the comparison is one function per pair of
// types, so a file with hundreds of comparisons compiles nearly a third
// faster.

#include <QtTest/qtestcase.h>

namespace tarvo::test {

template <typename Left, typename Right>
bool compareEq(const Left &left, const Right &right, const char *leftExpression, const char *rightExpression,
               const char *file, int line)
{
    return QTest::reportResult(
        left == right, [&left] { return QTest::toString(left); }, [&right] { return QTest::toString(right); },
        leftExpression, rightExpression, QTest::ComparisonOperation::Equal, file, line);
}

} // namespace tarvo::test

#define TARVO_COMPARE_EQ(left, right)                                                                          \
    do {                                                                                                       \
        if (!::tarvo::test::compareEq(left, right, #left, #right, __FILE__, __LINE__))                         \
            return;                                                                                            \
    } while (false)
