// Builds serialised object streams byte by byte, so tests can spell out forms and faults
// that our own writer never produces.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

class StreamBytes {
  public:
    StreamBytes& Byte(std::initializer_list<int> bytes) {
        for (const int b : bytes) {
            m_Bytes.push_back(static_cast<std::uint8_t>(b));
        }
        return *this;
    }
    StreamBytes& Int32(std::int32_t value) {
        const auto bits = static_cast<std::uint32_t>(value);
        return Byte(
            {int(bits & 0xff), int(bits >> 8 & 0xff), int(bits >> 16 & 0xff), int(bits >> 24)});
    }
    // Length-prefixed; only short texts, whose length fits one byte.
    StreamBytes& Text(const std::string& text) {
        Byte({static_cast<int>(text.size())});
        m_Bytes.insert(m_Bytes.end(), text.begin(), text.end());
        return *this;
    }
    // The header of a stream whose root object has id `root`, then library 2 named "M".
    StreamBytes& Start(std::int32_t root = 1) {
        Byte({0}).Int32(root).Int32(-1).Int32(1).Int32(0);
        return Byte({12}).Int32(2).Text("M");
    }
    // A class record with member types, all members texts (String).
    StreamBytes& TextClass(std::int32_t id, const std::string& name,
                           std::initializer_list<const char*> members) {
        Byte({5}).Int32(id).Text(name).Int32(static_cast<std::int32_t>(members.size()));
        for (const char* member : members) {
            Text(member);
        }
        for (std::size_t i = 0; i < members.size(); ++i) {
            Byte({1});
        }
        return Int32(2);
    }
    StreamBytes& String(std::int32_t id, const std::string& text) {
        return Byte({6}).Int32(id).Text(text);
    }

    const std::vector<std::uint8_t>& Bytes() const { return m_Bytes; }

  private:
    std::vector<std::uint8_t> m_Bytes;
};
