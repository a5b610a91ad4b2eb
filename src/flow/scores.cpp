// The best-score table: read at start, entered after a game, written when a game is quit.
#include <iostream>

#include "flow/form1.hpp"

namespace tresvin::flow {

void Form1::loadSCO() {
  scores::loadTable(*this, scores::readFile(options_.scoreFiles->read), options_.today());
  Label3->setCaption(scores::sevenDigits(topScore[0]));
}

void Form1::zgF() {
  scores::zgF(*this, beginner, scores::displayedScore(score, levelNo), options_.today());
  Label3->setCaption(scores::sevenDigits(topScore[0]));
}

void Form1::saveSCO() {
  std::string error;
  if (!scores::replaceFile(options_.scoreFiles->write, scores::formatTable(*this), error))
    std::cerr << "murrix: the best scores could not be saved to " << options_.scoreFiles->write.string() << ": "
              << error << "\n";
}

}  // namespace tresvin::flow
