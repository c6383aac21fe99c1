// What a part of the app keeps for one run only (the last share, the clipboard's text, a game's
// settings): one value of each type, made on first use and gone when the run ends, the last
// made first, so a second run starts without any of it.
#pragma once

#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

class RunLocals {
  public:
    RunLocals() = default;
    ~RunLocals() { Clear(); }
    RunLocals(const RunLocals&) = delete;
    RunLocals& operator=(const RunLocals&) = delete;

    // This run's T, value-initialised on first use.
    template <class T> T& Get() {
        for (auto& [type, value] : m_Values) {
            if (type == typeid(T)) {
                return *static_cast<T*>(value.get());
            }
        }
        auto made = std::make_shared<T>();
        T& result = *made;
        m_Values.emplace_back(typeid(T), std::move(made));
        return result;
    }

    // Forgets every value, the last made first.
    void Clear() {
        while (!m_Values.empty()) {
            m_Values.pop_back();
        }
    }

  private:
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> m_Values;
};

// The current run's values (there must be a run).
RunLocals& CurrentRunLocals();

} // namespace engine
