#pragma once

// Inputs that a reader of another format must refuse, each with the exact message it gives.

// project
#include "ostrel/ostrel.h"

// std
#include <string>
#include <vector>

// gtest
#include <gtest/gtest.h>

namespace refusals {

struct Refusal {
    const char* label;
    ostrel::Bytes bytes;
    std::string message;
};

/// Expects `read` to refuse every case with unsupportedFile and the case's message.
template <typename Reader>
void expectRefused(Reader read, const std::vector<Refusal>& cases) {
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.label);
        try {
            (void)read(c.bytes);
            ADD_FAILURE() << "no error";
        } catch (const ostrel::DiskError& error) {
            EXPECT_EQ(error, ostrel::DiskError::unsupportedFile(c.message));
        }
    }
}

} // namespace refusals
