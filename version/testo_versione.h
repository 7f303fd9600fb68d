// SPDX-License-Identifier: MIT
// The version text as the version table holds it: Windows-1252 bytes, six in
// every table this program writes ("NN.NNx": major, ".", minor, letter).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace version {

class TestoVersione {
  public:
    TestoVersione() = default;

    // The text as the table keeps it, byte for byte.
    static TestoVersione da_byte(std::string bytes);

    // A UTF-8 text, each character as its Windows-1252 byte; a character that
    // has none (or a malformed byte) becomes a "?", which fails every check of
    // the form, so positions keep counting characters.
    static TestoVersione da_utf8(std::string_view utf8);

    const std::string& byte() const { return byte_; }
    std::string utf8() const;

    // Nothing but blanks, tabs, carriage returns and line feeds.
    bool vuota() const;

    // The message that refuses a version not of the form "NN.NNx": the
    // length first, then positions 1, 2, 4 and 5 (digits), 3 (the point) and
    // 6 (a lower-case letter); the first check that fails speaks. nullopt
    // for a well-formed version.
    std::optional<std::string> difetto_di_forma() const;

    // The text taken apart into major (positions 1-2), minor (4-5) and letter
    // (6) and joined again with a "." between major and minor: a text of
    // another form gets its point, and what stands beyond position 6 goes.
    TestoVersione ricomposta() const;

    // The same, with the letter advanced first by one character code: past
    // "z" it wraps to "a" and carries into the minor, which written with
    // zeros in place of blanks carries past 99 into the major; the major
    // keeps two places, a blank in front of a single digit, and loses the
    // carry past 99.
    TestoVersione avanzata() const;

    bool operator==(const TestoVersione&) const = default;

  private:
    explicit TestoVersione(std::string bytes) : byte_(std::move(bytes)) {}
    TestoVersione giunta(bool avanza) const;

    std::string byte_;
};

}  // namespace version
