// Builds the text of a PostgreSQL array parameter ("{"a","b"}" or "{1,2}"): values pass as one
// bound parameter, never as SQL, so a statement can take a whole batch's values at once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace server {

class PgArray {
  public:
    // Each value is quoted, with its quotes and backslashes escaped.
    PgArray& Add(std::string_view value);
    PgArray& Add(std::int64_t value);

    std::string Literal() const { return m_Text + "}"; }

  private:
    void Separate();

    std::string m_Text = "{";
};

} // namespace server
