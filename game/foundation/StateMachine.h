/*
 * Dispatches callbacks by enum value: RegistStateFunc fills a table indexed by the state's number,
 * ChangeState swaps the current record, and UpdateCurrentState runs that record's update. Nothing
 * advances by itself, so the owner has to call UpdateCurrentState and the two timer methods.
 * Register before entering a state: the record is looked up only in ChangeState, so a later
 * registration takes effect at the next entry.
 */
#pragma once
// The state holder of every stateful component: current state, state timer, step number
// and step timer, and optional init/update/exit callbacks per state.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Time.h"

namespace game {

template <class EnumT>
class StateMachine {
public:
    using StateFunction = std::function<void()>;

    // Any of the three callbacks may be left empty; each is tested before it is called.
    class BaseStateFunction {
    public:
        BaseStateFunction(StateFunction init, StateFunction update, StateFunction exit)
            : StateInit(std::move(init)), StateUpdate(std::move(update)), StateExit(std::move(exit))
        {
        }
        StateFunction StateInit;
        StateFunction StateUpdate;
        StateFunction StateExit;
    };
    using FunctionRef = std::shared_ptr<BaseStateFunction>;

    EnumT CurrentState() const { return _currentState; }
    float StateTimer() const { return _stateTimer; }
    int CurrentStep() const { return _currentStep; }
    float StepTimer() const { return _stepTimer; }

    void RegistStateFunc(EnumT state, FunctionRef func)
    {
        const auto value = static_cast<long long>(state);
        if (value < 0) return;  // no entry can hold it, and ChangeState never looks there
        const auto index = static_cast<size_t>(value);
        // Grows just far enough and leaves null gaps: state 3 put into an empty table makes four
        // entries, the first three null.
        if (_listStateFunction.size() <= index) _listStateFunction.resize(index + 1);
        _listStateFunction[index] = std::move(func);
    }

    void RemoveStateFunc()
    {
        if (_currentStateFunction && _currentStateFunction->StateExit) _currentStateFunction->StateExit();
        _listStateFunction.clear();
    }

    void ChangeState(EnumT state)
    {
        // Exit runs before the resets, so it can still read the old state, step and timers.
        // Changing to the state already current is not skipped: it exits and starts again.
        if (_currentStateFunction && _currentStateFunction->StateExit) _currentStateFunction->StateExit();
        _currentState = state;
        _stateTimer = 0;
        _currentStep = 0;
        _stepTimer = 0;
        auto index = static_cast<long long>(state);
        // A state without a record keeps none current, so the previous state's callbacks
        // never run for it.
        _currentStateFunction = nullptr;
        if (index >= 0 && index < static_cast<long long>(_listStateFunction.size()) && _listStateFunction[index])
            _currentStateFunction = _listStateFunction[index];
        // Init comes last, so it sees the new state with zeroed counters, and a ChangeState made
        // inside it is not overwritten afterwards.
        if (_currentStateFunction && _currentStateFunction->StateInit) _currentStateFunction->StateInit();
    }

    void UpdateCurrentState()
    {
        if (_currentStateFunction && _currentStateFunction->StateUpdate) _currentStateFunction->StateUpdate();
    }

    void ChangeStep(int step)
    {
        // A new step restarts only the step timer; the state timer runs on across steps.
        _currentStep = step;
        _stepTimer = 0;
    }
    void NextStep()
    {
        ++_currentStep;
        _stepTimer = 0;
    }

    // -1 stands for this frame's delta.
    void UpdateStateTimer(float time) { _stateTimer += Resolve(time); }
    void UpdateStepTimer(float time) { _stepTimer += Resolve(time); }

private:
    // The comparison is exact, so any other negative time is added as it is and turns the timer
    // back.
    static float Resolve(float time) { return time == -1.0f ? engine::Time::DeltaTime() : time; }

    EnumT _currentState = static_cast<EnumT>(0);
    float _stateTimer = 0;
    int _currentStep = 0;
    float _stepTimer = 0;
    std::vector<FunctionRef> _listStateFunction;
    // Null until the first ChangeState, so the initial state, value 0, runs no callbacks before
    // then.
    FunctionRef _currentStateFunction;
};

}  // namespace game
