// The challenges between the signed-in user and others: incoming first, answered in place; the
// challenger hears an acceptance live and is taken to the new match.
import type { AppContext } from '../core/appContext';
import type { MatchProposal, User } from '../service/records';
import { gamesService } from './gamesService';

export const ORBIX_GAME = 1;

export class MatchProposals {
  proposals = $state<MatchProposal[]>([]);
  friends = $state<User[]>([]);
  loaded = $state(false);
  private readonly watched = new Map<bigint, () => void>();

  constructor(
    private readonly app: AppContext,
    private readonly me: bigint,
    private readonly onaccepted: (matchId: bigint) => void,
  ) {}

  incoming = $derived(this.proposals.filter((proposal) => proposal.to === this.me));
  outgoing = $derived(this.proposals.filter((proposal) => proposal.from === this.me));

  /** The proposals (of one game, when given) and, for the friend challenge, the friends. */
  async load(game?: number, withFriends = false): Promise<void> {
    const client = this.app.connection.client;
    try {
      const answer = await client.listMatchProposals(game === undefined ? {} : { game });
      for (const user of answer.users) this.app.cache.users.set(user.id, user);
      this.proposals = [...answer.proposals.filter((p) => p.to === this.me), ...answer.proposals.filter((p) => p.to !== this.me)];
      await gamesService(this.app).loadUsers(this.proposals.map((p) => (p.to === this.me ? p.from : p.to)));
      if (withFriends) this.friends = await client.listFriends();
      this.watchOutgoing();
    } catch (error) {
      console.error('Failed to load match proposals:', error);
    }
    this.loaded = true;
  }

  async accept(proposal: MatchProposal): Promise<void> {
    try {
      const matchId = await this.app.connection.client.acceptMatchProposal(proposal.id);
      this.forget(proposal.id);
      this.onaccepted(matchId);
    } catch (error) {
      console.error('Failed to accept match proposal:', error);
    }
  }

  /** Declining one to me, withdrawing one of mine. */
  async decline(proposal: MatchProposal): Promise<void> {
    try {
      await this.app.connection.client.declineMatchProposal(proposal.id);
      this.forget(proposal.id);
    } catch (error) {
      console.error('Failed to decline match proposal:', error);
    }
  }

  async invite(user: bigint): Promise<void> {
    try {
      await this.app.connection.client.proposeMatch({ user, game: ORBIX_GAME });
    } catch (error) {
      console.error('Failed to propose match:', error);
    }
    await this.load(ORBIX_GAME, true);
  }

  destroy(): void {
    for (const stop of this.watched.values()) stop();
    this.watched.clear();
  }

  private forget(id: bigint): void {
    this.proposals = this.proposals.filter((proposal) => proposal.id !== id);
    this.watched.get(id)?.();
    this.watched.delete(id);
  }

  private watchOutgoing(): void {
    for (const proposal of this.outgoing) {
      if (this.watched.has(proposal.id)) continue;
      const stop = this.app.connection.subscribe(
        'listenForProposalAcceptance',
        { message: (answer) => this.answered(proposal.id, answer) },
        proposal.id,
      );
      this.watched.set(proposal.id, stop);
    }
  }

  private answered(id: bigint, answer: unknown): void {
    const match = (answer as { match?: { id?: unknown } } | null)?.match;
    this.forget(id);
    if (typeof match?.id === 'bigint') this.onaccepted(match.id);
  }
}
