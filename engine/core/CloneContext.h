// While a template is being cloned, the references copied along with its components are
// collected here; afterwards those pointing at parts of the template are moved to the
// matching parts of the clone.
#pragma once

#include <unordered_map>
#include <unordered_set>

namespace engine {

class RefBase;
class Trackable;

class CloneContext {
  public:
    CloneContext();
    ~CloneContext();
    CloneContext(const CloneContext&) = delete;
    CloneContext& operator=(const CloneContext&) = delete;

    void Map(const Trackable& original, Trackable& clone);
    // Moves every collected reference whose target was mapped; ends the collection.
    void Apply();

    static void Track(RefBase& ref);
    static void Untrack(RefBase& ref);

  private:
    static CloneContext*& Current();

    CloneContext* m_Previous;
    std::unordered_map<const Trackable*, Trackable*> m_Map;
    std::unordered_set<RefBase*> m_Refs;
};

} // namespace engine
