#include "match/hud/sandbox/placeholders.h"

#include "base/errors.h"
#include "engine/scene/transform.h"

namespace Qev::Qaz::Sandbox {
namespace {

using namespace Game::Simulation;
using EngineFree::FVector2;

// Being `[[noreturn]]`, it can be the whole body of a member that returns a value or a reference,
// with no dummy result to make up.
[[noreturn]] void NotImplemented() { throw Base::NotImplementedException(); }
/// What the world would hold, and this one does not.
[[noreturn]] void Absent() { throw Base::NullReferenceException(); }

// Drops z and converts x and y to fixed point, so an anchor at (1.5, 2, 7) becomes (1.5, 2). Two
// anchors that differ only in depth give the same point.
FVector2 PlaneOf(const Engine::Transform& anchor) {
    const Engine::Vector3 position = anchor.position();
    return {Base::FixedPoint(position.x), Base::FixedPoint(position.y)};
}

}  // namespace

// These return references, which cannot be null, so an exception is the way to say that there is
// nothing to refer to.
const WorldState& TestWorld::state() const { Absent(); }
const ILevelManager& TestWorld::levelManager() const { Absent(); }
const IEffectExecutionTree& TestWorld::effectTree() const { Absent(); }
const EffectModifierQueryVariants& TestWorld::modifiers() const { Absent(); }
IExpressionEvaluator& TestWorld::evaluator() const { Absent(); }
const std::vector<PlayerState>& TestWorld::players() const { Absent(); }
const WareQualityRef* TestWorld::findQuality(const EntityRefId& qualityId) const {
    // The one question that is passed on. The inner world's pointer is returned unchanged, so a
    // null from there reaches the caller as null.
    return Base::Deref(_inner).findQuality(qualityId);
}

const UnitState& TestWorld::GetUnit(int32_t) const { NotImplemented(); }
// The `Try` members throw too, although null or an empty optional would fit their types: a caller
// would take that for a real answer, namely that the unit was not found.
const UnitState* TestWorld::TryGetUnit(int32_t) const { NotImplemented(); }
const FieldSlot& TestWorld::GetSlot(int32_t) const { NotImplemented(); }
const FieldSlot* TestWorld::TryFindSlotByUnitId(int32_t) const { NotImplemented(); }
std::optional<int32_t> TestWorld::TryFindCustomerSlotByUnitId(int32_t) const { NotImplemented(); }
std::optional<int32_t> TestWorld::TryFindUnitTransition(int32_t) const { NotImplemented(); }
int32_t TestWorld::GetConsumableSlotByRef(const ConsumableRef*) const { NotImplemented(); }
bool TestWorld::IsSlotEmpty(int32_t) const { NotImplemented(); }
std::vector<const FieldSlot*> TestWorld::GetEmptyBuildingSlots() const { NotImplemented(); }
std::optional<int32_t> TestWorld::GetRandomEmptySlot(int64_t) const { NotImplemented(); }
int32_t TestWorld::GetSlotIndex(int32_t, int32_t) const { NotImplemented(); }
GridPosition TestWorld::GetSlotGridPosition(int32_t) const { NotImplemented(); }
bool TestWorld::CanMerge(int32_t, int32_t, int32_t) const { NotImplemented(); }
WareMergeValidationResult TestWorld::CanMergeInfo(int32_t, int32_t, int32_t) const { NotImplemented(); }
bool TestWorld::CanSell(int32_t, int32_t) const { NotImplemented(); }
SaleIncome TestWorld::GetIncome(const WareState&, const CustomerSlotState&) const { NotImplemented(); }
int32_t TestWorld::EvaluateTips(const CustomerBuyingData&) const { NotImplemented(); }
int32_t TestWorld::EvaluateTips(int32_t, const CustomerBuyingData&) const { NotImplemented(); }
Base::FixedPoint TestWorld::GetBaseSellPrice(const WareState&) const { NotImplemented(); }
bool TestWorld::IsWildcardWareRef(const WareRef*) const { NotImplemented(); }
bool TestWorld::IsHarmfulRef(const WareRef*) const { NotImplemented(); }
const CollectibleRef* TestWorld::FindIngredientFromWare(const WareRef*) const { NotImplemented(); }
const WareHarmFullRef* TestWorld::PickHarmfulRef(int32_t, int32_t, int64_t) const { NotImplemented(); }
const WareRef* TestWorld::GetSpawnableWare(int32_t, int32_t, int32_t) const { NotImplemented(); }
const CustomerRef* TestWorld::GetCustomerRef(const EntityRefId&) const { NotImplemented(); }
bool TestWorld::SetPauseSimulation(bool) { NotImplemented(); }
std::shared_ptr<MissionConditionState> TestWorld::FindMissionConditionState(const MissionConditionRef&, int32_t) const {
    NotImplemented();
}

TestLevelManager::TestLevelManager(const std::vector<Engine::Handle<Engine::Transform>>& slots,
                                   const Engine::Transform& target)
    : _target(PlaneOf(target)) {
    for (const auto& anchor : slots) {
        // The size before the push is the next free index, so three anchors get 0, 1 and 2. Id and
        // index are the same number here, which lets `GetSlotData` take an id and search by
        // `slotIndex`.
        const auto index = static_cast<int32_t>(_slotPoints.size());
        _slotPoints.push_back({.id = index, .slotIndex = index, .position = PlaneOf(Base::Deref(anchor))});
    }
}

// A linear search over the points made in the constructor. With three anchors the ids 0 to 2 are
// found, while 3 or -1 throws. The returned reference points into `_slotPoints`, which does not
// change after construction, so it holds as long as the manager lives.
const ILevelManager::WareSlotPoint& TestLevelManager::GetSlotData(int32_t slotId) const {
    const auto found = std::ranges::find(_slotPoints, slotId, &WareSlotPoint::slotIndex);
    // `Absent` does not return, so the end iterator is never dereferenced below.
    if (found == _slotPoints.end()) Absent();
    return *found;
}

std::vector<FVector2> TestLevelManager::customerPositions() const { Absent(); }
// The points do exist, but they are handed out one at a time by `GetSlotData`; asking for the
// whole list throws.
const std::vector<ILevelManager::WareSlotPoint>& TestLevelManager::slots() const { Absent(); }
const std::vector<LevelData::MassEffectPoint>& TestLevelManager::effects() const { Absent(); }
const MissionRef& TestLevelManager::levelRef() const { Absent(); }
int32_t TestLevelManager::SlotIndexToId(int32_t, int32_t) const { NotImplemented(); }
FVector2 TestLevelManager::GetConsumablePosition(int32_t) const { NotImplemented(); }
FVector2 TestLevelManager::GetCustomerPosition(int32_t) const { NotImplemented(); }
FVector2 TestLevelManager::GetCustomerChestPosition(int32_t) const { NotImplemented(); }
FVector2 TestLevelManager::GetCustomerDragAndDropCenter(int32_t) const { NotImplemented(); }
std::vector<const ILevelManager::WareSlotPoint*> TestLevelManager::GetNeighbourSlotsInRadius(int32_t, int32_t, int32_t,
                                                                                             bool) const {
    NotImplemented();
}
GridPosition TestLevelManager::GetPlacementBySlot(int32_t, const WareSlotPoint&) const { NotImplemented(); }
const ILevelManager::WareSlotPoint* TestLevelManager::GetSlotByPlacement(int32_t, int32_t, int32_t) const {
    NotImplemented();
}
int32_t TestLevelManager::GetSlotIndex(int32_t, int32_t) const { NotImplemented(); }
GridPosition TestLevelManager::GetSlotGridPosition(int32_t) const { NotImplemented(); }

// Throws rather than returning a null effect, so code that wants a sound fails at the request and
// not later, when it would play it.
std::shared_ptr<Vyx::SoundManager::ISoundEffect> TestSoundManager::GetEffect(const std::string&) { NotImplemented(); }
std::shared_ptr<Vyx::SoundManager::ISoundEffectInstance> TestSoundManager::GetEffectInstance(const std::string&) {
    NotImplemented();
}
void TestSoundManager::SetupListener(Engine::AudioListener&) { NotImplemented(); }
void TestSoundManager::PauseSoundSystem(float, std::optional<Vyx::SoundManager::AudioType>) { NotImplemented(); }
void TestSoundManager::ResumeSoundSystem(float, std::optional<Vyx::SoundManager::AudioType>) { NotImplemented(); }
void TestSoundManager::UnloadUnusedAssets() { NotImplemented(); }

}  // namespace Qev::Qaz::Sandbox
