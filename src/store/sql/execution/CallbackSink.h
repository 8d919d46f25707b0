#pragma once

#include "store/sql/execution/RowSink.h"

#include <functional>

// A pipeline's end that hands every row to a function (the changes of UPDATE and DELETE).
class CallbackSink : public RowSink
{
public:
    explicit CallbackSink(std::function<void(const Row&)> f) : m_f(std::move(f)) {}
    void push(const Row& row) override { m_f(row); }

private:
    std::function<void(const Row&)> m_f;
};
