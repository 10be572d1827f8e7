// The shop's state: the items of the chosen category, the balance, the currency packs, the
// membership, and what the user owns and bought. A purchase is confirmed by the user first, then
// goes through the service; a purchase the balance does not cover leaves the balance as the
// service keeps it and says so.
import type { ServiceClient } from '../service/client';
import type { CheckoutInterval, InventoryItem, Purchase, QuellumPack, ShopCategory, ShopItem, SubscriptionTier } from '../service/records';

export type ShopClient = Pick<
  ServiceClient,
  | 'listShopItems'
  | 'getQuellumBalance'
  | 'purchaseShopItem'
  | 'getQuellumPrices'
  | 'createQuellumCheckout'
  | 'createKovaPlusCheckout'
  | 'getSubscriptionStatus'
  | 'getMyPurchases'
  | 'getMyInventory'
  | 'equipItem'
  | 'unequipItem'
>;

export type Pack = Awaited<ReturnType<ServiceClient['getQuellumPrices']>>['packs'][number];

export interface Subscription {
  tier: SubscriptionTier;
  expires?: string;
  cancelAtPeriodEnd: boolean;
}

/** A line for the user: what happened, for the view to put into words. */
export type ShopNotice =
  | { kind: 'bought'; item: ShopItem }
  | { kind: 'notEnough'; item: ShopItem; cost: number; balance: bigint }
  | { kind: 'purchaseFailed' }
  | { kind: 'checkoutOpened' }
  | { kind: 'checkoutFailed' };

export interface OwnedItem {
  itemId: bigint;
  item: ShopItem;
  quantity: number;
  equipped: boolean;
  slot?: string;
}

function ownedItem(entry: InventoryItem): OwnedItem | undefined {
  const item = entry.item as ShopItem | undefined;
  if (typeof entry.itemId !== 'bigint' || !item) return undefined;
  return {
    itemId: entry.itemId,
    item,
    quantity: typeof entry.quantity === 'number' ? entry.quantity : 1,
    equipped: entry.equipped === true,
    slot: typeof entry.slot === 'string' ? entry.slot : undefined,
  };
}

export class ShopState {
  category = $state<ShopCategory | undefined>();
  items = $state<ShopItem[]>([]);
  packs = $state<Pack[]>([]);
  balance = $state<bigint | undefined>();
  subscription = $state<Subscription | undefined>();
  owned = $state<OwnedItem[]>([]);
  purchases = $state<Purchase[]>([]);
  loading = $state(true);
  failed = $state(false);
  busy = $state<bigint | string | undefined>();
  notice = $state<ShopNotice | undefined>();
  /** the item whose purchase waits for the user's confirmation */
  confirming = $state<ShopItem | undefined>();

  constructor(
    private readonly client: ShopClient,
    private readonly signedIn: () => boolean,
    /** opens a checkout address in the user's browser */
    private readonly openCheckout: (url: string) => void,
    /** the service's address, against which a relative checkout address is resolved */
    private readonly serviceAddress: string,
  ) {}

  async load(): Promise<void> {
    this.loading = true;
    this.failed = false;
    try {
      const [items, prices] = await Promise.all([this.client.listShopItems(this.category), this.client.getQuellumPrices()]);
      this.items = items;
      this.packs = prices.packs;
      if (this.signedIn()) await this.loadAccount();
    } catch (error) {
      console.error('Failed to load shop:', error);
      this.failed = true;
    } finally {
      this.loading = false;
    }
  }

  /** The balance, membership, inventory and purchases: again after a purchase or a checkout. */
  async loadAccount(): Promise<void> {
    const [balance, subscription, inventory, purchases] = await Promise.all([
      this.client.getQuellumBalance(),
      this.client.getSubscriptionStatus({}),
      this.client.getMyInventory({}),
      this.client.getMyPurchases({}),
    ]);
    this.balance = balance.balance;
    this.subscription = subscription;
    this.owned = inventory.map(ownedItem).filter((entry) => entry !== undefined);
    this.purchases = purchases;
  }

  /** Back from the browser: a completed checkout shows in the balance and the membership. */
  async refreshAccount(): Promise<void> {
    if (!this.signedIn() || this.loading) return;
    try {
      await this.loadAccount();
    } catch (error) {
      console.error('Failed to refresh shop balance:', error);
    }
  }

  async choose(category: ShopCategory | undefined): Promise<void> {
    this.category = category;
    try {
      this.items = await this.client.listShopItems(category);
    } catch (error) {
      console.error('Failed to load shop items:', error);
      this.failed = true;
    }
  }

  owns(item: ShopItem): OwnedItem | undefined {
    return this.owned.find((entry) => entry.itemId === item.id);
  }

  /** A purchase starts by asking: the item waits in `confirming` for `confirm` or `cancel`. */
  ask(item: ShopItem): void {
    this.confirming = item;
  }

  cancel(): void {
    this.confirming = undefined;
  }

  async confirm(): Promise<void> {
    const item = this.confirming;
    this.confirming = undefined;
    if (item) await this.buy(item);
  }

  async buy(item: ShopItem, quantity = 1): Promise<void> {
    this.busy = item.id;
    this.notice = undefined;
    try {
      const answer = await this.client.purchaseShopItem({ itemId: item.id, quantity });
      this.balance = answer.newBalance;
      this.notice = { kind: 'bought', item };
      await this.loadAccount();
    } catch (error) {
      console.error('Failed to purchase item:', error);
      await this.explainFailedPurchase(item, quantity);
    } finally {
      this.busy = undefined;
    }
  }

  /** The service keeps the balance on a refused purchase; the fresh balance tells whether it was short. */
  private async explainFailedPurchase(item: ShopItem, quantity: number): Promise<void> {
    const cost = item.price * quantity;
    try {
      this.balance = (await this.client.getQuellumBalance()).balance;
    } catch (error) {
      console.error('Failed to load balance:', error);
    }
    const short = this.balance !== undefined && this.balance < BigInt(cost);
    this.notice = short ? { kind: 'notEnough', item, cost, balance: this.balance! } : { kind: 'purchaseFailed' };
  }

  async buyPack(pack: QuellumPack): Promise<void> {
    await this.checkout(pack, () => this.client.createQuellumCheckout(pack));
  }

  async buyKovaPlus(interval: CheckoutInterval): Promise<void> {
    await this.checkout(interval, () => this.client.createKovaPlusCheckout(interval));
  }

  private async checkout(key: string, create: () => Promise<{ checkoutUrl: string }>): Promise<void> {
    this.busy = key;
    this.notice = undefined;
    try {
      const { checkoutUrl } = await create();
      this.openCheckout(new URL(checkoutUrl, this.serviceAddress).href);
      this.notice = { kind: 'checkoutOpened' };
    } catch (error) {
      console.error('Failed to start checkout:', error);
      this.notice = { kind: 'checkoutFailed' };
    } finally {
      this.busy = undefined;
    }
  }

  async setEquipped(entry: OwnedItem, equipped: boolean): Promise<void> {
    this.busy = entry.itemId;
    try {
      if (equipped) await this.client.equipItem(entry.itemId);
      else if (entry.slot) await this.client.unequipItem(entry.slot);
      this.owned = (await this.client.getMyInventory({})).map(ownedItem).filter((owned) => owned !== undefined);
    } catch (error) {
      console.error('Failed to change equipped item:', error);
    } finally {
      this.busy = undefined;
    }
  }
}
