/*
 * Checks a state machine in which enum values are tied to init, update and exit functions.
 * Registering just stores a record. ChangeState runs the old record's exit and the new one's init,
 * and UpdateCurrentState runs the update of the record taken at the last change. The machine also
 * carries a step number and two timers, which a state change resets.
 */
#include "game/foundation/StateMachine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace game;

namespace {
// The values between Dead and Five let a test leave entries without a record.
enum class eState { Init, Main, Dead, A3, A4, Five };
using Machine = StateMachine<eState>;

struct Owner {
    Machine _state;
    std::vector<std::string> calls;
    // The functions capture this and write to calls, so the Owner must stay in place while its
    // records are in use.
    std::shared_ptr<Machine::BaseStateFunction> Record(const std::string& tag, bool withExit = true)
    {
        return std::make_shared<Machine::BaseStateFunction>(
            [this, tag] { calls.push_back(tag + ".init"); }, [this, tag] { calls.push_back(tag + ".update"); },
            withExit ? Machine::StateFunction([this, tag] { calls.push_back(tag + ".exit"); }) : nullptr);
    }
};
}  // namespace

TEST(StateMachine, NewMachineDoesNothingUntilFirstChange)
{
    Owner o;
    // Init is reported before any change has been made, so CurrentState alone does not show that a
    // state was entered.
    EXPECT_EQ(o._state.CurrentState(), eState::Init);
    EXPECT_EQ(o._state.CurrentStep(), 0);
    o._state.UpdateCurrentState();
    o._state.RegistStateFunc(eState::Init, o.Record("init"));
    o._state.UpdateCurrentState();  // registering does not make it current
    EXPECT_TRUE(o.calls.empty());
    o._state.ChangeState(eState::Init);
    o._state.UpdateCurrentState();
    EXPECT_EQ(o.calls, (std::vector<std::string>{"init.init", "init.update"}));
}

TEST(StateMachine, RegisteringGrowsListAndReplacesOnNextChange)
{
    Owner o;
    // Registering value 5 first makes the list grow past entries that are still empty. Dead, value
    // 2, then fills one of those.
    o._state.RegistStateFunc(eState::Five, o.Record("five"));
    o._state.RegistStateFunc(eState::Dead, o.Record("dead"));
    o._state.ChangeState(eState::A3);  // an empty entry: no record runs
    o._state.UpdateCurrentState();
    EXPECT_TRUE(o.calls.empty());
    o._state.ChangeState(eState::Five);
    // The running record is held apart from the list: the old one still gets its update and its
    // exit, and five2 takes over with the next change.
    o._state.RegistStateFunc(eState::Five, o.Record("five2"));
    o._state.UpdateCurrentState();  // still the first record
    o._state.ChangeState(eState::Five);  // a full change to the same state
    o._state.UpdateCurrentState();
    EXPECT_EQ(o.calls, (std::vector<std::string>{"five.init", "five.update", "five.exit", "five2.init",
                                                 "five2.update"}));
    // This clears the registrations but not the record in use, whose exit still runs on the next
    // change. Dead then has no init to call.
    o._state.RemoveStateFunc();
    o._state.ChangeState(eState::Dead);  // forgotten
    EXPECT_EQ(o.calls.back(), "five2.exit");
    o._state.RegistStateFunc(static_cast<eState>(-1), o.Record("negative"));  // ignored, no crash
}

TEST(StateMachine, TimersAndSteps)
{
    engine::Engine e;
    e.Step(0.25f);
    Machine m;
    m.ChangeState(eState::Main);
    // The total is 0.25 from the step above, plus 0.5, minus 2, which gives -1.25.
    m.UpdateStateTimer(-1);  // this frame's delta
    m.UpdateStateTimer(0.5f);
    m.UpdateStateTimer(-2);  // only exactly -1 is special
    EXPECT_FLOAT_EQ(m.StateTimer(), -1.25f);
    m.UpdateStepTimer(0.75f);
    // Moving to another step clears the step timer and leaves the state timer running.
    m.NextStep();
    m.NextStep();
    EXPECT_EQ(m.CurrentStep(), 2);
    EXPECT_EQ(m.StepTimer(), 0);
    EXPECT_FLOAT_EQ(m.StateTimer(), -1.25f);
    m.UpdateStepTimer(0.5f);
    m.ChangeStep(7);
    EXPECT_EQ(m.CurrentStep(), 7);
    EXPECT_EQ(m.StepTimer(), 0);
    m.UpdateStepTimer(0.5f);
    // Changing to the state already current still counts as a full change and takes the step from
    // 7 back to 0.
    m.ChangeState(eState::Main);
    EXPECT_EQ(m.StateTimer(), 0);
    EXPECT_EQ(m.StepTimer(), 0);
    EXPECT_EQ(m.CurrentStep(), 0);
}
