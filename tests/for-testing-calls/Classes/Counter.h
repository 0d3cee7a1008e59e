// A class with a test-only accessor, and a production file that calls it:
// ForTestingCalls.cmake must name Classes/Reader.cpp and nothing else.
class Counter {
public:
    static void resetForTesting();
    int valueForTesting() const { return _value; }

private:
    int _value = 0;
};
